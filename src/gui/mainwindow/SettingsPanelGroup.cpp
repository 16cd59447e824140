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

#include <algorithm>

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
    // The range is restored from the last session: a folded panel still says that one is in force.
    connect(m_additional, &AdditionalPanel::timeRangeChanged, this, &SettingsPanelGroup::setLang);
    layout->addStretch(1);
    setWidget(column);
    // The column is never scrolled sideways: this area is as wide as the column's content needs
    // (see minimumSizeHint), and follows it whenever a language, style or font changes that need.
    column->installEventFilter(this);
    // Boxes size to their longest item in every language ("VBR - LAME-Voreinstellung"), except the
    // profile and audio-track boxes, whose items are names of any length and are drawn shortened.
    for (QComboBox *box : column->findChildren<QComboBox *>()) {
        if (box->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow &&
            box != m_audio->m_cbAudioTrackNo) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            // The layout's minimum is the size hint, which follows a changed item text; the box's
            // own minimum hint keeps the first one.
            box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
        }
    }
    m_audio->m_cbAudioTrackNo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_audio->m_cbAudioTrackNo->setMinimumContentsLength(12);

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
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // The content's minimum may have changed: the splitter and the window learn of it, and a
        // column that was scrolled sideways before comes back.
        updateGeometry();
        horizontalScrollBar()->setValue(0);
    }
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
    // On a line of its own, so the caption never widens the column.
    const QString range = m_additional->timeRangeSummary();
    m_cpAdditional->setCaption(range.isEmpty() ? s.cpAdditional : s.cpAdditional + QLatin1Char('\n') + range);
}

void SettingsPanelGroup::repaintSettingsPanels() {
    if (QWidget *column = widget()) {
        column->updateGeometry();
        column->adjustSize();
    }
    updateGeometry();
    horizontalScrollBar()->setValue(0);
}

void SettingsPanelGroup::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void SettingsPanelGroup::setGradientHeaders(bool gradient) {
    for (CollapsiblePanel *panel : {m_cpOutput, m_cpProfile, m_cpAudio, m_cpAdditional})
        panel->setGradientHeader(gradient);
}

QSize SettingsPanelGroup::minimumSizeHint() const {
    QSize size = QScrollArea::minimumSizeHint();
    if (const QWidget *column = widget()) {
        // Room for the vertical scroll bar is kept whether it shows or not, so its arrival never
        // pushes the column under the edge.
        const int scrollBar = verticalScrollBar()->sizeHint().width();
        size.setWidth(column->minimumSizeHint().width() + scrollBar + 2 * frameWidth());
    }
    return size;
}

QSize SettingsPanelGroup::sizeHint() const {
    QSize size = QScrollArea::sizeHint();
    size.setWidth(std::max(int(DesignWidth), minimumSizeHint().width()));
    return size;
}

void SettingsPanelGroup::changeEvent(QEvent *event) {
    QScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
        repaintSettingsPanels();
        break;
    default:
        break;
    }
}
