#include "gui/mainwindow/SettingsPanelGroup.h"

#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/mainwindow/ProfilePanel.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "lang/AppStrings.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

SettingsPanelGroup::SettingsPanelGroup(QAction *browseOutDir, QAction *exploreOutDir, QWidget *parent)
    : QScrollArea(parent) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);

    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    const auto addPanel = [this, column, layout](CollapsiblePanel *&panel, QWidget *content) {
        panel = new CollapsiblePanel(column);
        panel->setContent(content);
        layout->addWidget(panel);
        connect(panel, &CollapsiblePanel::collapsedChanged, this, &SettingsPanelGroup::repaintSettingsPanels);
    };
    m_output = new OutputPanel(browseOutDir, exploreOutDir);
    m_profile = new ProfilePanel;
    m_audio = new AudioPanel;
    m_additional = new AdditionalPanel;
    addPanel(m_cpOutput, m_output);
    addPanel(m_cpProfile, m_profile);
    addPanel(m_cpAudio, m_audio);
    addPanel(m_cpAdditional, m_additional);
    m_cpAdditional->setCollapsed(true);
    layout->addStretch(1);
    setWidget(column);

    // Scrolling the column with the wheel passes over boxes, spin boxes and the volume slider: they
    // take the wheel only once the user has given them the focus, and the wheel alone gives none.
    const QList<QWidget *> wheelTakers = column->findChildren<QWidget *>();
    for (QWidget *w : wheelTakers) {
        if (!qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w) &&
            !qobject_cast<QAbstractSlider *>(w))
            continue;
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(this);
    }
}

bool SettingsPanelGroup::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Only the controls of the column: this area also watches its own scroll bars.
        if (w && widget() && widget()->isAncestorOf(w) && !w->hasFocus()) {
            // The column scrolls as if the wheel had turned over its empty space.
            QCoreApplication::sendEvent(verticalScrollBar(), event);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void SettingsPanelGroup::setLang() {
    const MainModuleStrings &s = appStrings.Main;
    m_cpOutput->setCaption(s.cpOutput);
    m_cpProfile->setCaption(s.cpProfile);
    m_cpAudio->setCaption(s.cpAudio);
    m_cpAdditional->setCaption(s.cpAdditional);
}

void SettingsPanelGroup::repaintSettingsPanels() {
    if (QWidget *column = widget()) {
        column->updateGeometry();
        column->adjustSize();
    }
}

void SettingsPanelGroup::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void SettingsPanelGroup::setGradientHeaders(bool gradient) {
    for (CollapsiblePanel *panel : {m_cpOutput, m_cpProfile, m_cpAudio, m_cpAdditional})
        panel->setGradientHeader(gradient);
}

QSize SettingsPanelGroup::sizeHint() const {
    QSize size = QScrollArea::sizeHint();
    size.setWidth(DesignWidth);
    return size;
}
