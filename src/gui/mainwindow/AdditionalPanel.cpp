/*
 * Builds the "Additional settings" panel: two time-range ends (a check box plus hour, minute,
 * second and millisecond spin boxes each), a box for how many conversions run at once, and a box
 * for what happens after the batch. Settings move between the controls and EncoderSettings through
 * readSettings and applySettings, and each direction uses readTime and applyTime. Any edit to
 * either range end refreshes the red hint under the fields and emits timeRangeChanged.
 * prepareControls fills the boxes with two after-conversion items, and setLang adds the third and
 * translates them all, so setLang has to run after prepareControls.
 */
#include "gui/mainwindow/AdditionalPanel.h"

#include "lang/AppStrings.h"
#include "util/JobCount.h"
#include "util/TimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Upper limits of the four spin boxes of one range end, in the order of TimeControls::edits:
// hours, minutes, seconds, milliseconds.
constexpr std::array<int, 4> kTimeMaxima = {EncoderItems::MaxHours, EncoderItems::MaxMinutes,
                                            EncoderItems::MaxSeconds, EncoderItems::MaxMilliseconds};

} // namespace

AdditionalPanel::AdditionalPanel(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    m_gbTimeRange = new QGroupBox(this);
    auto *grid = new QGridLayout(m_gbTimeRange);
    // The start end fills grid rows 0 to 2 and the end fills rows 3 to 5, so the hint label below
    // goes in row 6, across all four columns.
    buildTime(m_timeStart, grid, 0);
    buildTime(m_timeEnd, grid, 3);
    // Said at the fields as soon as it happens, not by every file failing after Convert.
    m_lblTimeRangeInvalid = new QLabel(m_gbTimeRange);
    m_lblTimeRangeInvalid->setObjectName(QStringLiteral("lblTimeRangeInvalid"));
    m_lblTimeRangeInvalid->setWordWrap(true);
    m_lblTimeRangeInvalid->hide();
    grid->addWidget(m_lblTimeRangeInvalid, 6, 0, 1, 4);
    // Colours the hint from the palette the panel has now; changeEvent colours it again whenever
    // the style or palette changes.
    colourTimeRangeHint();
    layout->addWidget(m_gbTimeRange);

    m_lblSimultaneousConversions = new QLabel(this);
    m_cbSimultaneousConversions = new QComboBox(this);
    m_lblSimultaneousConversions->setBuddy(m_cbSimultaneousConversions);
    auto *jobsRow = new QHBoxLayout;
    jobsRow->addWidget(m_lblSimultaneousConversions);
    jobsRow->addWidget(m_cbSimultaneousConversions);
    jobsRow->addStretch(1);
    layout->addLayout(jobsRow);

    m_lblAfterConversion = new QLabel(this);
    m_cbAfterConversion = new QComboBox(this);
    m_lblAfterConversion->setBuddy(m_cbAfterConversion);
    auto *afterRow = new QHBoxLayout;
    afterRow->addWidget(m_lblAfterConversion);
    afterRow->addWidget(m_cbAfterConversion, 1);
    layout->addLayout(afterRow);
}

// Lays out one range end in three grid rows: the check box across all four columns, then the unit
// labels, then the spin boxes under their labels. The spin boxes start at 0 and stop at their
// kTimeMaxima limit.
void AdditionalPanel::buildTime(TimeControls &controls, QGridLayout *grid, int firstRow) {
    controls.check = new QCheckBox(m_gbTimeRange);
    grid->addWidget(controls.check, firstRow, 0, 1, 4);
    for (int i = 0; i < 4; ++i) {
        controls.labels[size_t(i)] = new QLabel(m_gbTimeRange);
        auto *edit = new QSpinBox(m_gbTimeRange);
        edit->setRange(0, kTimeMaxima[size_t(i)]);
        edit->setAlignment(Qt::AlignRight);
        controls.edits[size_t(i)] = edit;
        controls.labels[size_t(i)]->setBuddy(edit);
        grid->addWidget(controls.labels[size_t(i)], firstRow + 1, i);
        grid->addWidget(edit, firstRow + 2, i);
    }
    connect(controls.check, &QCheckBox::toggled, this, &AdditionalPanel::timeRangeToggled);
    // Loaded settings change the range too: the hint and the panel's header follow either way.
    const auto changed = [this] {
        showTimeRangeState();
        Q_EMIT timeRangeChanged();
    };
    connect(controls.check, &QCheckBox::toggled, this, changed);
    for (QSpinBox *edit : controls.edits)
        connect(edit, &QSpinBox::valueChanged, this, changed);
}

void AdditionalPanel::prepareControls() {
    // Blocks only the panel's own signals. Clearing and refilling the boxes still emits their
    // signals, and applyTime still runs the range lambdas.
    const QSignalBlocker blocker(this);
    m_cbAfterConversion->clear();
    // The third choice (power off) is added by setLang.
    m_cbAfterConversion->addItems(
        {appStrings.Main.cbAfterConversion_DoNothing, appStrings.Main.cbAfterConversion_CloseApplication});
    m_cbAfterConversion->setCurrentIndex(0);
    // Item k is k conversions at once; item 0 is Auto.
    m_cbSimultaneousConversions->clear();
    m_cbSimultaneousConversions->addItem(appStrings.Main.Auto);
    for (int k = 1; k <= JobCount::Max; ++k)
        m_cbSimultaneousConversions->addItem(QString::number(k));
    m_cbSimultaneousConversions->setCurrentIndex(JobCount::Auto);
    applyTime(m_timeStart, {});
    applyTime(m_timeEnd, {});
}

void AdditionalPanel::setLang() {
    const MainModuleStrings &s = appStrings.Main;
    const QSignalBlocker blocker(this);
    m_gbTimeRange->setTitle(s.gbTimeRange);
    m_timeStart.check->setText(s.chTimeStart);
    m_timeEnd.check->setText(s.chTimeEnd);
    const QString labels[] = {s.lblTimeH, s.lblTimeM, s.lblTimeS, s.lblTimeMs};
    for (int i = 0; i < 4; ++i) {
        m_timeStart.labels[size_t(i)]->setText(labels[i]);
        m_timeEnd.labels[size_t(i)]->setText(labels[i]);
    }
    showTimeRangeState();
    m_lblAfterConversion->setText(s.lblAfterConversion);
    m_lblSimultaneousConversions->setText(s.lblSimultaneousConversions);
    if (m_cbSimultaneousConversions->count() > 0)
        m_cbSimultaneousConversions->setItemText(0, s.Auto);
    // Exactly two items means the box was just refilled by prepareControls, so the third (power
    // off) is added here as an empty item and named in the loop below. If setLang runs again, the
    // count is already 3 and nothing is added. On a box that was never filled the loop does
    // nothing.
    if (m_cbAfterConversion->count() == 2)
        m_cbAfterConversion->addItem(QString());
    const QString items[] = {s.cbAfterConversion_DoNothing, s.cbAfterConversion_CloseApplication,
                             s.cbAfterConversion_CloseWindows};
    for (int i = 0; i < 3 && i < m_cbAfterConversion->count(); ++i)
        m_cbAfterConversion->setItemText(i, items[i]);
}

void AdditionalPanel::initControls() {
    // The spin boxes and labels of each end are enabled only while that end's check box is ticked.
    // Ticking a box does not do this here by itself; it only emits timeRangeToggled and
    // timeRangeChanged.
    for (const TimeControls *controls : {&m_timeStart, &m_timeEnd}) {
        controls->check->setEnabled(true);
        const bool on = controls->check->isChecked();
        for (int i = 0; i < 4; ++i) {
            controls->edits[size_t(i)]->setEnabled(on);
            controls->labels[size_t(i)]->setEnabled(on);
        }
    }
}

void AdditionalPanel::readSettings(EncoderSettings &settings) const {
    settings.timeStart = readTime(m_timeStart);
    settings.timeEnd = readTime(m_timeEnd);
    settings.simultaneousConversions = jobCountSetting(m_cbSimultaneousConversions->currentIndex());
}

void AdditionalPanel::applySettings(const EncoderSettings &settings) {
    const QSignalBlocker blocker(this);
    applyTime(m_timeStart, settings.timeStart);
    applyTime(m_timeEnd, settings.timeEnd);
    m_cbSimultaneousConversions->setCurrentIndex(jobCountSetting(settings.simultaneousConversions));
}

bool AdditionalPanel::timeRangeEmpty() const {
    const TimeSetting start = readTime(m_timeStart);
    const TimeSetting end = readTime(m_timeEnd);
    // Only an enabled end can empty the range, and an unticked start counts as 0. Example: start
    // 0:00:12.000 and end 0:00:05.000 gives 5000 <= 12000, so the range is empty. With the start
    // unticked, an end left at all zeros gives 0 <= 0, which is also empty.
    return end.enabled && end.totalMs() <= (start.enabled ? start.totalMs() : 0);
}

QString AdditionalPanel::timeRangeSummary() const {
    const TimeSetting start = readTime(m_timeStart);
    const TimeSetting end = readTime(m_timeEnd);
    // An enabled end always gives the "start–end" form, with start 0 when the start is unticked.
    // Without an end, the "from" form appears only for a start above zero, so a ticked start at
    // 0:00 gives an empty summary.
    const int startMs = start.enabled ? start.totalMs() : 0;
    if (end.enabled)
        return appStrings.Main.cpAdditionalRange.arg(clockText(startMs), clockText(end.totalMs()));
    if (startMs > 0)
        return appStrings.Main.cpAdditionalRangeFrom.arg(clockText(startMs));
    return QString();
}

QString AdditionalPanel::timeRangeError() const {
    if (!timeRangeEmpty())
        return QString();
    const TimeSetting start = readTime(m_timeStart);
    // Uses the same start as timeRangeEmpty, so an unticked start appears as 0 in the message.
    return messageText(appStrings.Main.TimeRangeInvalid)
        .arg(clockText(start.enabled ? start.totalMs() : 0), clockText(readTime(m_timeEnd).totalMs()));
}

void AdditionalPanel::showTimeRangeState() {
    // The text is kept current while hidden, so it is in the right language when it shows.
    m_lblTimeRangeInvalid->setText(appStrings.Main.lblTimeRangeInvalid);
    m_lblTimeRangeInvalid->setVisible(timeRangeEmpty());
}

void AdditionalPanel::colourTimeRangeHint() {
    // A red that reads on the look in use: dark red on a light window, a light one on a dark window.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QString sheet = QStringLiteral("QLabel { color: %1; }")
                              .arg(dark ? QStringLiteral("#ff8a80") : QStringLiteral("#b00000"));
    // The sheet is assigned only when the chosen red differs, so a style or palette change that
    // stays on the same light or dark side leaves the label alone.
    if (m_lblTimeRangeInvalid->styleSheet() != sheet)
        m_lblTimeRangeInvalid->setStyleSheet(sheet);
}

void AdditionalPanel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        colourTimeRangeHint();
}

int AdditionalPanel::afterConversion() const {
    return m_cbAfterConversion->currentIndex();
}

void AdditionalPanel::setAfterConversion(int index) {
    const QSignalBlocker blocker(this);
    // An index outside the items leaves the box with no selection, and afterConversion then
    // returns -1.
    m_cbAfterConversion->setCurrentIndex(index >= 0 && index < m_cbAfterConversion->count() ? index : -1);
}

TimeSetting AdditionalPanel::readTime(const TimeControls &controls) {
    TimeSetting t;
    t.enabled = controls.check->isChecked();
    t.hours = controls.edits[0]->value();
    t.minutes = controls.edits[1]->value();
    t.seconds = controls.edits[2]->value();
    t.milliseconds = controls.edits[3]->value();
    return t;
}

void AdditionalPanel::applyTime(const TimeControls &controls, const TimeSetting &time) {
    // Each setChecked and setValue that really changes a value runs the lambda from buildTime, so
    // the hint is refreshed during loads as well.
    controls.check->setChecked(time.enabled);
    // The up-downs limit each value to their range, as they would a typed one.
    controls.edits[0]->setValue(time.hours);
    controls.edits[1]->setValue(time.minutes);
    controls.edits[2]->setValue(time.seconds);
    controls.edits[3]->setValue(time.milliseconds);
}
