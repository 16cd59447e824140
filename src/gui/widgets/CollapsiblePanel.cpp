/*
 * Builds a panel as a vertical layout whose first row is a bold tool-button header and whose
 * second row, once set, is the content widget. Clicking the header flips the collapsed flag. That
 * flag hides or shows the content, turns the arrow and emits collapsedChanged. The content's
 * visibility is set from the flag both when the content arrives and whenever the flag changes.
 */
#include "gui/widgets/CollapsiblePanel.h"

#include <QToolButton>
#include <QVBoxLayout>

CollapsiblePanel::CollapsiblePanel(QWidget *parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("panelHeader"));
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Fixed vertically, so only the content adds height; expanding sideways fills the panel's
    // width.
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setAutoRaise(false);
    m_header->setCheckable(false);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_layout->addWidget(m_header);
    connect(m_header, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    updateArrow();
}

void CollapsiblePanel::setCaption(const QString &caption) {
    m_header->setText(caption);
}

QString CollapsiblePanel::caption() const {
    return m_header->text();
}

void CollapsiblePanel::setContent(QWidget *content) {
    // The previous content is deleted, not handed back, so a pointer kept to it is no longer
    // usable after a replacement. Passing null just empties the panel.
    if (m_content) {
        m_layout->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        m_content->setVisible(!m_collapsed);
    }
}

void CollapsiblePanel::setCollapsed(bool collapsed) {
    // Setting the same state again does nothing, so the signal is not emitted without a change.
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    if (m_content)
        m_content->setVisible(!collapsed);
    updateArrow();
    Q_EMIT collapsedChanged(collapsed);
}

void CollapsiblePanel::updateArrow() {
    m_header->setArrowType(m_collapsed ? Qt::RightArrow : Qt::DownArrow);
}

void CollapsiblePanel::setGradientHeader(bool gradient) {
    m_gradient = gradient;
    // An empty sheet returns the header to the style and to any application sheet.
    m_header->setStyleSheet(
        gradient ? QStringLiteral(
                       "QToolButton { border: 1px solid palette(mid); border-radius: 3px; padding: 4px 6px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 palette(light),"
                       " stop:1 palette(button)); }"
                       " QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 palette(light), stop:1 palette(midlight)); }")
                 : QString());
}
