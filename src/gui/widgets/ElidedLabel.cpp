#include "gui/widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

double luminance(const QColor &c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

// A status colour chosen for a light window (pure blue, red) can vanish on a dark style: it is
// moved towards the style's text colour until it reads.
QColor readableOn(const QColor &color, const QColor &background, const QColor &text) {
    QColor shown = color;
    for (double t = 0.2; contrast(shown, background) < 3.0 && t <= 1.0; t += 0.2) {
        shown = QColor::fromRgbF(float(color.redF() * (1 - t) + text.redF() * t),
                                 float(color.greenF() * (1 - t) + text.greenF() * t),
                                 float(color.blueF() * (1 - t) + text.blueF() * t));
    }
    return shown;
}

} // namespace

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

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    update();
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), m_elideMode, contentsRect().width());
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
    const QString shown = shownText();
    QPalette pal = palette();
    const QPalette &surroundings = window()->palette();
    pal.setColor(QPalette::WindowText,
                 readableOn(pal.color(QPalette::WindowText), surroundings.color(QPalette::Window),
                            surroundings.color(QPalette::WindowText)));
    // No mnemonic flag: "&" stays literal.
    style()->drawItemText(&painter, area, int(alignment()), pal, isEnabled(), shown, QPalette::WindowText);
}
