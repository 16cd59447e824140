#pragma once
// The "Additional settings" panel: the time range to convert, how many files convert at once and
// what to do after a batch.

#include "engine/EncoderSettings.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class AdditionalPanel : public QWidget {
    Q_OBJECT
public:
    explicit AdditionalPanel(QWidget *parent = nullptr);

    void prepareControls();
    void setLang();
    void initControls();

    void readSettings(EncoderSettings &settings) const;
    void applySettings(const EncoderSettings &settings);

    int afterConversion() const; // cbAfterConversion item, -1 without selection
    void setAfterConversion(int index);

    // One end of the range: its check box, then hours, minutes, seconds and milliseconds.
    struct TimeControls {
        QCheckBox *check = nullptr;
        std::array<QSpinBox *, 4> edits{};
        std::array<QLabel *, 4> labels{};
    };
    TimeControls m_timeStart; // chTimeStart, ledTimeStartH/udTimeStartH ...
    TimeControls m_timeEnd;   // chTimeEnd, ledTimeEndH/udTimeEndH ...
    QComboBox *m_cbAfterConversion = nullptr;
    QComboBox *m_cbSimultaneousConversions = nullptr; // Auto, then 1 to 16

Q_SIGNALS:
    // The user checked or unchecked one end of the range.
    void timeRangeToggled();

private:
    void buildTime(TimeControls &controls, class QGridLayout *grid, int firstRow);
    static TimeSetting readTime(const TimeControls &controls);
    static void applyTime(const TimeControls &controls, const TimeSetting &time);

    QGroupBox *m_gbTimeRange = nullptr;
    QLabel *m_lblAfterConversion = nullptr;
    QLabel *m_lblSimultaneousConversions = nullptr;
};
