// Where the number of simultaneous conversions comes from at start-up: the last-session profile,
// then the settings file, then a profile named on the command line; "-jobs=" over all for the run.

#include "app/StartUp.h"

#include "filelist/FileListModel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The two counts differ only when a -jobs switch is given, since that switch sets the run's
// parameters and not the panel value.
struct OrderCase {
    const char *name;
    const char *lastSession; // "__Last.ini", nullptr for none
    const char *settings;    // "Sondrik.ini"
    QStringList arguments;   // "{P}" is the profiles folder
    int setting;             // the panel's value after start-up
    int effective;           // what a batch of the run uses
};

void PrintTo(const OrderCase &c, std::ostream *os) {
    *os << c.name;
}

class StartUpJobCount : public ::testing::TestWithParam<OrderCase> {};

// Each run gets a fresh folder holding the settings file, a profiles folder, an optional
// last-session profile and two named profiles: Eight, whose count is 8, and Old, which has no
// count key at all.
TEST_P(StartUpJobCount, LaterSourcesWin) {
    const OrderCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString profiles = dir.filePath(QStringLiteral("profiles"));
    ASSERT_TRUE(QDir().mkpath(profiles));
    if (c.lastSession) {
        ASSERT_TRUE(testsupport::writeAll(profiles + QStringLiteral("/__Last.ini"), c.lastSession));
    }
    ASSERT_TRUE(testsupport::writeAll(dir.filePath(QStringLiteral("Sondrik.ini")), c.settings));
    ASSERT_TRUE(testsupport::writeAll(profiles + QStringLiteral("/Eight.ini"),
                                      "[ADDITIONAL]\nSimultaneousConversions=8\n"));
    ASSERT_TRUE(testsupport::writeAll(profiles + QStringLiteral("/Old.ini"), "[AUDIO]\nVolume=90\n"));

    FileListModel list;
    StartUpState state;
    AppParams params;
    // Everything is read from dir. commandLine must stay empty, and if it does not, its switch
    // errors are printed so a bad argument in a row is obvious.
    runStartUp(dir.path(), c.arguments, params, list, state);
    EXPECT_TRUE(state.commandLine.isEmpty())
        << state.commandLine.switchErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state.encoder.simultaneousConversions, c.setting);
    EXPECT_EQ(effectiveJobCount(params.runParams, state.encoder.simultaneousConversions), c.effective);
}

const char *const kLast3 = "[ADDITIONAL]\nSimultaneousConversions=3\n";
// Both settings texts carry Left=0, and kIni5 adds the count 5 so its value is told apart from the
// last-session 3 and Eight's 8.
const char *const kIni5 = "[MAIN]\nLeft=0\nSimultaneousConversions=5\n";
const char *const kIniWithoutKey = "[MAIN]\nLeft=0\n";

// The Old row shows that a command-line profile without the key resets the count to 0 (Auto)
// rather than keeping 5. The -jobs rows leave the panel value as it is and change only the
// effective count, with "auto" giving 0 for the run.
const OrderCase kOrderCases[] = {
    {"NothingSavedIsAuto", nullptr, kIniWithoutKey, {}, 0, 0},
    {"LastSessionProfile", kLast3, kIniWithoutKey, {}, 3, 3},
    {"SettingsFileOverLastSession", kLast3, kIni5, {}, 5, 5},
    {"CommandLineProfileOverBoth", kLast3, kIni5, {QStringLiteral("-profile=Eight")}, 8, 8},
    {"OldProfileOnCommandLineIsAuto", kLast3, kIni5, {QStringLiteral("-profile=Old")}, 0, 0},
    {"JobsSwitchForTheRunOnly", kLast3, kIni5, {QStringLiteral("-jobs=2")}, 5, 2},
    {"JobsAutoForTheRun", kLast3, kIni5, {QStringLiteral("-jobs=auto")}, 5, 0},
    {"JobsSwitchOverCommandLineProfile",
     kLast3,
     kIni5,
     {QStringLiteral("-jobs=16"), QStringLiteral("-profile=Eight")},
     8,
     16},
};

// Names each instance after its row, e.g. Order/StartUpJobCount.LaterSourcesWin/JobsAutoForTheRun.
INSTANTIATE_TEST_SUITE_P(Order, StartUpJobCount, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase> &p) {
                             return std::string(p.param.name);
                         });

} // namespace
