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

    // "Range 0:05–0:12" while a range limits the conversion, empty otherwise.
    QString timeRangeSummary() const;
    // Why the range converts nothing (its end not after its start), empty when it is usable.
    QString timeRangeError() const;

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
    // Either end of the range changed, by the user or by loaded settings.
    void timeRangeChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildTime(TimeControls &controls, class QGridLayout *grid, int firstRow);
    static TimeSetting readTime(const TimeControls &controls);
    static void applyTime(const TimeControls &controls, const TimeSetting &time);
    bool timeRangeEmpty() const;
    void showTimeRangeState();
    void colourTimeRangeHint();

    QGroupBox *m_gbTimeRange = nullptr;
    QLabel *m_lblTimeRangeInvalid = nullptr; // shown while the end is not after the start
    QLabel *m_lblAfterConversion = nullptr;
    QLabel *m_lblSimultaneousConversions = nullptr;
};
