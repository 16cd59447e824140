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

    void setLang();
    // Lays the group out again after a panel changed its height.
    void repaintSettingsPanels();
    void scrollToTop();
    // Panel headers with a gradient, or drawn by the style.
    void setGradientHeaders(bool gradient);

    CollapsiblePanel *m_cpOutput = nullptr;
    CollapsiblePanel *m_cpProfile = nullptr;
    CollapsiblePanel *m_cpAudio = nullptr;
    CollapsiblePanel *m_cpAdditional = nullptr;
    OutputPanel *m_output = nullptr;
    ProfilePanel *m_profile = nullptr;
    AudioPanel *m_audio = nullptr;
    AdditionalPanel *m_additional = nullptr;

    QSize sizeHint() const override;
    // As wide as the widest panel's content with the vertical scroll bar beside it.
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    // A wheel turned over a box that has no focus scrolls the column instead of changing the box.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
