#include "gui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The layout decides the width; the text never widens the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text) {
    QLabel::setText(text);
    setToolTip(text);
    // Shown at once, also while a child runs between two event-loop passes.
    repaint();
}

void ElidedLabel::setTextColor(const QColor &color) {
    if (!color.isValid()) {
        setPalette(QPalette()); // nothing set: inherit again
        return;
    }
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

QColor ElidedLabel::textColor() const {
    return palette().color(QPalette::WindowText);
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, fontMetrics().height());
}

QSize ElidedLabel::sizeHint() const {
    return QSize(fontMetrics().averageCharWidth() * 10, fontMetrics().height());
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // No mnemonic flag: "&" stays literal.
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                          QPalette::WindowText);
}
