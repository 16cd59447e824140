/*
 * Builds a scroll area whose one column widget stacks four collapsible panels, each wrapping one
 * settings page, above a stretch. Expanding or collapsing any panel re-lays the column through
 * RepaintCpg, so the scroll range follows its new height. SetLang and setGradientHeaders reach all
 * four panels, so they need the constructor to have run first.
 */
#include "gui/SettingsPanelGroup.h"

#include "gui/AdditionalPanel.h"
#include "gui/AudioPanel.h"
#include "gui/CollapsiblePanel.h"
#include "gui/OutputPanel.h"
#include "gui/ProfilePanel.h"
#include "lang/AppStrings.h"

#include <QScrollBar>
#include <QVBoxLayout>

SettingsPanelGroup::SettingsPanelGroup(QAction *browseOutDir, QAction *exploreOutDir, QWidget *parent)
    : QScrollArea(parent) {
    // The column follows the viewport's width, and with the horizontal bar off it scrolls only
    // vertically.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);

    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // The panel is stored through the reference, which fills the matching cp member; panels appear
    // in the order of the calls below.
    const auto addPanel = [this, column, layout](CollapsiblePanel *&panel, QWidget *content) {
        panel = new CollapsiblePanel(column);
        panel->setContent(content);
        layout->addWidget(panel);
        connect(panel, &CollapsiblePanel::collapsedChanged, this, &SettingsPanelGroup::RepaintCpg);
    };
    output = new OutputPanel(browseOutDir, exploreOutDir);
    profile = new ProfilePanel;
    audio = new AudioPanel;
    additional = new AdditionalPanel;
    addPanel(cpOutput, output);
    addPanel(cpProfile, profile);
    addPanel(cpAudio, audio);
    addPanel(cpAdditional, additional);
    // Only the additional panel starts collapsed.
    cpAdditional->setCollapsed(true);
    // The stretch keeps the panels at the top when they are shorter than the viewport.
    layout->addStretch(1);
    setWidget(column);
}

void SettingsPanelGroup::SetLang() {
    const TMainModuleStrings &s = AppStrings.Main;
    cpOutput->setCaption(s.cpOutput);
    cpProfile->setCaption(s.cpProfile);
    cpAudio->setCaption(s.cpAudio);
    cpAdditional->setCaption(s.cpAdditional);
}

void SettingsPanelGroup::RepaintCpg() {
    if (QWidget *column = widget()) {
        column->updateGeometry();
        column->adjustSize();
    }
}

void SettingsPanelGroup::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void SettingsPanelGroup::setGradientHeaders(bool gradient) {
    for (CollapsiblePanel *panel : {cpOutput, cpProfile, cpAudio, cpAdditional})
        panel->setGradientHeader(gradient);
}

QSize SettingsPanelGroup::sizeHint() const {
    QSize size = QScrollArea::sizeHint();
    // The width stays at DesignWidth (344) whatever the content asks; only the height comes from
    // the scroll area.
    size.setWidth(DesignWidth);
    return size;
}
