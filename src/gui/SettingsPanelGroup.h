#pragma once
// The settings column beside the file list: four collapsible panels in a scrollable group.

#include <QScrollArea>

class AdditionalPanel;
class AudioPanel;
class CollapsiblePanel;
class OutputPanel;
class ProfilePanel;
class QAction;

class SettingsPanelGroup : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 344;

    SettingsPanelGroup(QAction *browseOutDir, QAction *exploreOutDir, QWidget *parent = nullptr);

    void SetLang();
    // Lays the group out again after a panel changed its height.
    void RepaintCpg();
    void scrollToTop();
    // Panel headers with a gradient, or drawn by the style.
    void setGradientHeaders(bool gradient);

    CollapsiblePanel *cpOutput = nullptr;
    CollapsiblePanel *cpProfile = nullptr;
    CollapsiblePanel *cpAudio = nullptr;
    CollapsiblePanel *cpAdditional = nullptr;
    OutputPanel *output = nullptr;
    ProfilePanel *profile = nullptr;
    AudioPanel *audio = nullptr;
    AdditionalPanel *additional = nullptr;

    QSize sizeHint() const override;

protected:
    // A wheel turned over a box that has no focus scrolls the column instead of changing the box.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
