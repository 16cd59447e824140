/*
 * Checks each command-line encoder switch from parsing to the FFmpeg arguments it produces. A case
 * first goes through parseRunParams. Only if parsing gives no switch errors are the collected
 * encoder switches applied to settings with a 128 bitrate and the case's output format. The case
 * then expects either exactly one message naming the refused switch, with the settings unchanged,
 * or audio arguments from getEncodingParams that contain the expected fragment. Two further tests
 * cover track mapping and the help listing.
 */
#include "app/EncoderSwitches.h"
#include "app/RunParams.h"
#include "app/RunParamsRecorder.h"
#include "config/AppParams.h"
#include "engine/FFmpegArgs.h"
#include "lang/AppStrings.h"
#include "probe/VideoFileInfo.h"

#include <gtest/gtest.h>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

struct SwitchCase {
    const char *name;
    QStringList switches;
    // The MP3 and WAV cases pass false and true, which convert to 0 and 1.
    int format;        // the loaded settings' output format (0 MP3, 1 WAV, ...)
    const char *audio; // the FFmpeg audio arguments that result ("" when the switches are refused)
    const char *error; // a part of the message naming the refused switch
};

// Lets gtest show a failing case by its name.
void PrintTo(const SwitchCase &c, std::ostream *os) {
    *os << c.name;
}

// TestWithParam hands each SwitchCase of the table below to ArgumentsOrError through GetParam.
class EncoderSwitchTable : public ::testing::TestWithParam<SwitchCase> {};

// Each switch with a good value changes the FFmpeg arguments as the matching control would; a bad value
// is refused at parse time (invalid value) or once the output format is known, and leaves the settings.
TEST_P(EncoderSwitchTable, ArgumentsOrError) {
    const SwitchCase &c = GetParam();
    appStrings.setEnglish();
    // Parsing: a value that can never be used is a switch error naming it.
    AppParams params;
    RunParamsRecorder recorder;
    CommandLineExtras extras;
    // Parse-time refusals and format-time refusals end up in the same list, so one table can hold
    // both kinds of case.
    const RunParamsReport report = parseRunParams(c.switches, params, recorder, &extras);
    EncoderSettings settings = defaultEncoderSettings();
    settings.audioBitrateText = q("128");
    settings.outputFormat = c.format;
    // This copy lets a refused case prove that applying the switches changed nothing.
    const EncoderSettings before = settings;
    QStringList errors = report.switchErrors;
    // applyEncoderSwitches runs only after a clean parse, so a value already refused is never
    // reported twice.
    if (errors.isEmpty())
        errors = applyEncoderSwitches(extras.encoderSwitches, settings);
    // A case with error text expects a refusal. The check runs on a copy of the message, so the
    // wording can change around the quoted switch.
    if (*c.error) {
        // Exactly one message: a single bad switch must not bring follow-on errors about the
        // others.
        ASSERT_EQ(errors.size(), 1) << errors.join(q("\n")).toStdString();
        EXPECT_TRUE(errors.first().contains(q(c.error))) << errors.first().toStdString();
        EXPECT_EQ(settings, before);
        return;
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(q("\n")).toStdString();
    EncodingParams ep;
    ep.inputFile = q("/m/in.m4a");
    ep.outputFile = q("/m/out.mp3");
    // An empty file info and default application parameters, so only the switches shape the
    // arguments.
    getEncodingParams(ep, settings, VideoFileInfo{}, AppParams{});
    // The expected text is a fragment of the one-pass arguments, e.g. "-b:a 160k -abr 1" for ABR
    // at 160.
    EXPECT_TRUE(ep.paramsOnePass.contains(q(c.audio))) << ep.paramsOnePass.toStdString();
}

// Worked values: -from=10 with -to=0:00:25.5 gives a length of 25.5 − 10 = 15.5 s, hence "-t
// 15.500". -volume=200 gives "-vol 512", twice the 256 that FFmpeg's -vol takes as unchanged. Case
// names become the test names through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Switches, EncoderSwitchTable,
    ::testing::Values(
        SwitchCase{"Bitrate", {q("-bitrate=192")}, false, "-b:a 192k", ""},
        SwitchCase{"BitrateTooHigh", {q("-bitrate=999")}, false, "", "\"-bitrate=999\": invalid value"},
        SwitchCase{"BitrateNotNumber", {q("-bitrate=fast")}, false, "", "\"-bitrate=fast\": invalid value"},
        SwitchCase{"BitrateOnWav", {q("-bitrate=192")}, true, "", "WAV has no bitrate"},
        SwitchCase{"ModeAbr", {q("-mode=abr"), q("-bitrate=160")}, false, "-b:a 160k -abr 1", ""},
        SwitchCase{
            "ModeBad", {q("-mode=fast")}, false, "", "\"-mode=fast\": invalid value (cbr, abr or vbr)"},
        SwitchCase{"VbrAlone", {q("-vbr=4")}, false, "-q:a 4", ""},
        SwitchCase{"VbrModeVbr", {q("-MODE=VBR"), q("-vbr=0")}, false, "-q:a 0", ""},
        SwitchCase{
            "VbrOutOfRange", {q("-vbr=10")}, false, "", "\"-vbr=10\": invalid value (a preset 0 to 9)"},
        SwitchCase{"VbrWithCbr", {q("-mode=cbr"), q("-vbr=2")}, false, "", "needs -mode=vbr"},
        SwitchCase{
            "BitrateWithVbrMode", {q("-mode=vbr"), q("-bitrate=128")}, false, "", "VBR takes no bitrate"},
        SwitchCase{"BitrateAndVbr", {q("-bitrate=128"), q("-vbr=2")}, false, "", "choose one with -mode="},
        SwitchCase{"QualityOnMp3", {q("-quality=5")}, false, "", "MP3 has no quality setting"},
        SwitchCase{"QualityBad", {q("-quality=high")}, false, "", "\"-quality=high\": invalid value"},
        SwitchCase{"SampleRate", {q("-samplerate=22050")}, false, "-ar 22050", ""},
        SwitchCase{"SampleRateNotMp3", {q("-samplerate=96000")}, false, "", "MP3 takes 8000, 11025"},
        SwitchCase{"SampleRateWav", {q("-samplerate=96000")}, true, "-ar 96000", ""},
        SwitchCase{"SampleRateBad", {q("-samplerate=-1")}, false, "", "\"-samplerate=-1\": invalid value"},
        SwitchCase{"ChannelsMono", {q("-channels=1")}, false, "-ac 1", ""},
        SwitchCase{"ChannelsBad",
                   {q("-channels=6")},
                   false,
                   "",
                   "\"-channels=6\": invalid value (1, 2, auto or same)"},
        SwitchCase{"ChannelsSame", {q("-channels=same")}, EncoderItems::OutputFormatOpus, "-c:a libopus", ""},
        SwitchCase{"OpusBitrate", {q("-bitrate=96")}, EncoderItems::OutputFormatOpus, "-b:a 96k -vbr on", ""},
        SwitchCase{
            "OpusBitrateTooHigh", {q("-bitrate=512")}, EncoderItems::OutputFormatOpus, "", "Opus takes"},
        SwitchCase{
            "AacBitrate", {q("-bitrate=256")}, EncoderItems::OutputFormatAAC, "-c:a aac -b:a 256k", ""},
        SwitchCase{"Mp3BitrateBelowRange", {q("-bitrate=6")}, false, "", "MP3 takes 8 to 320"},
        SwitchCase{
            "FlacLevel", {q("-quality=12")}, EncoderItems::OutputFormatFLAC, "-compression_level 12", ""},
        SwitchCase{"FlacNegative", {q("-quality=-1")}, EncoderItems::OutputFormatFLAC, "", "FLAC takes"},
        SwitchCase{"VorbisLowest", {q("-quality=-1")}, EncoderItems::OutputFormatVorbis, "-q:a -1", ""},
        SwitchCase{"VorbisTooHigh", {q("-quality=11")}, EncoderItems::OutputFormatVorbis, "", "Vorbis takes"},
        SwitchCase{
            "QualityOnOpus", {q("-quality=5")}, EncoderItems::OutputFormatOpus, "", "Opus has no quality"},
        SwitchCase{
            "QualityBelowRange", {q("-quality=-2")}, EncoderItems::OutputFormatVorbis, "", "invalid value"},
        SwitchCase{"Volume", {q("-volume=200")}, false, "-vol 512", ""},
        SwitchCase{"VolumeBad", {q("-volume=301")}, false, "", "\"-volume=301\": invalid value"},
        SwitchCase{"From", {q("-from=1:30")}, false, "-ss 50.000 -i", ""},
        SwitchCase{"FromTo", {q("-from=10"), q("-to=0:00:25.5")}, false, "-t 15.500", ""},
        SwitchCase{"FromBad", {q("-from=1:75")}, false, "", "\"-from=1:75\": invalid value"},
        SwitchCase{"ToBeforeFrom", {q("-from=20"), q("-to=10")}, false, "", "must come after its start"},
        SwitchCase{"TooLong", {q("-to=11:00:00")}, false, "", "\"-to=11:00:00\": invalid value"},
        SwitchCase{"Track", {q("-track=auto"), q("-channels=2")}, false, "-ac 2", ""},
        SwitchCase{"TrackBad", {q("-track=0")}, false, "", "\"-track=0\": invalid value (1 to 48, or auto)"}),
    [](const ::testing::TestParamInfo<SwitchCase> &info) { return std::string(info.param.name); });

// The chosen track maps that stream of the source.
TEST(EncoderSwitches, TrackMapsTheStream) {
    appStrings.setEnglish();
    EncoderSettings settings = defaultEncoderSettings();
    // The switch is applied directly, with no parsing, and must raise no error.
    ASSERT_TRUE(applyEncoderSwitches({q("-track=2")}, settings).isEmpty());
    VideoFileInfo info;
    // The two audio streams carry source indexes 1 and 2, so the second track maps stream 2 of
    // input 0.
    for (int i = 0; i < 2; ++i) {
        info.audioStreams[size_t(i)].exists = true;
        info.audioStreams[size_t(i)].streamIndex = uint8_t(i + 1);
    }
    info.numberOfAudioStreams = 2;
    EXPECT_EQ(getMapParams(settings, info), q("-map 0:2"));
}

// --help names every switch with an example.
TEST(EncoderSwitches, HelpListsEachWithAnExample) {
    const QString help = runParamsHelpText();
    // Fourteen switch names, each expected somewhere in the help.
    for (const char *name :
         {"-bitrate=", "-mode=", "-vbr=", "-quality=", "-samplerate=", "-channels=", "-volume=", "-from=",
          "-to=", "-track=", "-pattern=", "-safenames", "-dryrun", "-report="})
        EXPECT_TRUE(help.contains(q(name))) << name;
    // At least one "e.g. " per named switch; this counts the occurrences and does not tie each one
    // to its switch.
    EXPECT_GE(help.count(q("e.g. ")), 14);
}

} // namespace
