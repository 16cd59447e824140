/*
 * Checks the argument builders for FFmpeg audio extraction: each case starts from
 * defaultEncoderSettings and a probed file, changes a few fields, and compares the display text
 * with an exact expected string. getAudioParamsStr, getAdditionalParamsStr and getEncodingParams
 * fill an EncodingParams record with display text and with a token list meant to be run, and most
 * tests also check that the two agree. getEncodingParams combines the audio, range, one-pass and
 * FFplay parts, so its tests check the whole record, including the fields it must leave as the
 * caller set them. Smaller tests cover format names, extensions, Opus sampling rates, path
 * arguments and the item lists with their defaults.
 */
#include "engine/FFmpegArgs.h"
#include "config/AppParams.h"
#include "lang/AppStrings.h"
#include "probe/VideoFileInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Mutate = std::function<void(EncoderSettings &, VideoFileInfo &)>;

// Builds a QString from UTF-8, so cases with non-ASCII file names keep every character.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// A file with `bitrates.size()` audio streams numbered from 1 (stream 0 being video).
VideoFileInfo fileWithAudio(std::initializer_list<int> bitrates) {
    // Callers must pass no more bitrates than audioStreams has slots, because each bitrate goes
    // into slot i without a check.
    VideoFileInfo info;
    int i = 0;
    for (int kbps : bitrates) {
        info.audioStreams[size_t(i)].exists = true;
        info.audioStreams[size_t(i)].bitrate = kbps;
        // streamIndex is what -map uses: the list {96, 64} gives streams 0:1 and 0:2.
        info.audioStreams[size_t(i)].streamIndex = uint8_t(i + 1);
        ++i;
    }
    // The count comes from the loop counter, so an empty list gives a file with no audio streams.
    info.numberOfAudioStreams = uint8_t(i);
    return info;
}

// Default settings with only the bitrate text replaced, for cases where a literal bitrate, valid
// or not, is the point.
EncoderSettings mp3Cbr(const char *bitrate) {
    EncoderSettings s = defaultEncoderSettings();
    s.audioBitrateText = q(bitrate);
    return s;
}

// An enabled time field in hours, minutes, seconds and milliseconds; at(0, 1, 30, 0) is 90000 ms.
TimeSetting at(int h, int m, int sec, int ms) {
    return TimeSetting{true, h, m, sec, ms};
}

// One audio case: a name for the test label, a setup that edits the settings and the file, and the
// exact display text expected.
struct AudioCase {
    const char *name;
    Mutate setup;
    const char *expected;
};

// Lets gtest print a failing case by its name rather than by the raw bytes of a struct that holds
// a std::function.
void PrintTo(const AudioCase &c, std::ostream *os) {
    *os << c.name;
}

class AudioParams : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioParams, TextAndRunListAgree) {
    // Every case starts from MP3 CBR with Auto fields, so a setup only states what differs.
    EncoderSettings s = defaultEncoderSettings();
    // This 128 is the source bitrate that Auto follows. CBR moves it up to the next standard MP3
    // rate, with 32 at the bottom and 320 at the top, so 125 gives 128, 130 gives 160, 20 gives
    // 32, 33 gives 40 and 500 gives 320. ABR keeps 125 as it is, and a source of 0 falls back to
    // 128.
    VideoFileInfo info = fileWithAudio({128});
    // The setup may replace the whole file, as fileWithAudio({96, 64}) does, before the parameters
    // are built.
    GetParam().setup(s, info);
    EncodingParams ep;
    // For WAV the text keeps an empty codec slot, so "-vn -sn  -ar 44100" has two blanks. The run
    // list below splits with SkipEmptyParts, so no empty argument reaches FFmpeg.
    const QString text = getAudioParamsStr(ep, s, info);
    // In preset mode, index k above 0 gives -q:a k - 1 (3 gives 2, 10 gives 9), while index 0
    // gives CBR 320. Any mode index from 2 up counts as preset, as the case with mode 5 shows.
    EXPECT_EQ(text, q(GetParam().expected));
    // The list that runs holds the same arguments, each a token of its own.
    EXPECT_EQ(ep.paramsAudioArgs, text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// Bitrate mode index: 0 CBR, 1 ABR, 2 preset. Track item k is audio stream k - 1.
INSTANTIATE_TEST_SUITE_P(
    Examples, AudioParams,
    ::testing::Values(
        AudioCase{"Mp3Cbr128", [](auto &s, auto &) { s.audioBitrateText = q("128"); },
                  "-vn -sn -c:a libmp3lame -b:a 128k -ac 2"},
        AudioCase{"Mp3AbrMonoLouderSecondTrack",
                  [](auto &s, auto &f) {
                      // Two streams, so that track 2 exists and maps to 0:2.
                      f = fileWithAudio({96, 64});
                      // Mode 1 is ABR, which keeps the typed 192 and adds -abr 1.
                      s.bitrateMode = 1;
                      s.audioBitrateText = q("192");
                      s.audioSamplingText = q("44100");
                      // Channels text is read by its leading number: "1 - Mono" gives -ac 1, while
                      // "x - Mono" or an empty text gives no -ac at all.
                      s.audioChannelsText = q("1 - Mono");
                      // Volume is a percentage. The expected values scale it by 256/100 and round:
                      // 150 gives 384, 50 gives 128, 1 gives 3, 300 gives 768 and 0 gives 0.
                      s.audioVolume = 150;
                      // Tracks count audio streams from 1: track 2 is slot 1, whose streamIndex is
                      // 2, hence -map 0:2. Track 0, the default, gives no map.
                      s.audioTrack = 2;
                  },
                  "-vn -sn -c:a libmp3lame -b:a 192k -abr 1 -ar 44100 -ac 1 -vol 384 -map 0:2"},
        AudioCase{"PresetV2", [](auto &s, auto &) { s.bitrateMode = 2; s.preset = 3; },
                  "-vn -sn -c:a libmp3lame -q:a 2 -ac 2"},
        AudioCase{"PresetInsaneIsCbr320", [](auto &s, auto &) { s.bitrateMode = 2; s.preset = 0; },
                  "-vn -sn -c:a libmp3lame -b:a 320k -ac 2"},
        AudioCase{"PresetV9", [](auto &s, auto &) { s.bitrateMode = 2; s.preset = 10; },
                  "-vn -sn -c:a libmp3lame -q:a 9 -ac 2"},
        AudioCase{"AnyHigherModeIndexIsPreset", [](auto &s, auto &) { s.bitrateMode = 5; s.preset = 1; },
                  "-vn -sn -c:a libmp3lame -q:a 0 -ac 2"},
        AudioCase{"WavAllAuto", [](auto &s, auto &) { s.outputFormat = 1; }, "-vn -sn"},
        AudioCase{"WavKeepsTwoBlanks", [](auto &s, auto &) { s.outputFormat = 1; s.audioSamplingText = q("44100"); },
                  "-vn -sn  -ar 44100"},
        AudioCase{"WavIgnoresBitrateAndAbr",
                  [](auto &s, auto &) { s.outputFormat = 1; s.bitrateMode = 1; s.audioBitrateText = q("192"); },
                  "-vn -sn"},
        AudioCase{"WavIgnoresPreset", [](auto &s, auto &) { s.outputFormat = 1; s.bitrateMode = 2; s.preset = 0; },
                  "-vn -sn"},
        AudioCase{"WavExplicitChannels",
                  [](auto &s, auto &) { s.outputFormat = 1; s.audioChannelsText = q("2 - Stereo"); },
                  "-vn -sn  -ac 2"},
        // The other formats: their own quality choice, the shared sampling, channels and volume, and no
        // metadata from FFmpeg (our tag writers add it afterwards). The MP3 bitrate boxes mean nothing.
        AudioCase{"OpusDefaults", [](auto &s, auto &) { s.outputFormat = 2; s.audioBitrateText = q("12x"); },
                  "-vn -sn -c:a libopus -b:a 128k -vbr on -ac 2 -map_metadata -1"},
        AudioCase{"OpusEveryShared",
                  [](auto &s, auto &f) {
                      // Opus shares the track, sampling, channel and volume settings with MP3;
                      // only its bitrate comes from opusBitrate, clamped to 510 as the clamping
                      // case expects.
                      f = fileWithAudio({96, 64});
                      s.outputFormat = 2;
                      s.opusBitrate = 64;
                      // 24000 is one of the Opus rates, so it passes through unchanged.
                      s.audioSamplingText = q("24000");
                      s.audioChannelsText = q("1 - Mono");
                      s.audioVolume = 150;
                      s.audioTrack = 2;
                  },
                  "-vn -sn -c:a libopus -b:a 64k -vbr on -ar 24000 -ac 1 -vol 384 -map_metadata -1 -map 0:2"},
        // Opus takes 48, 24, 16, 12 and 8 kHz only: another rate goes to the nearest.
        AudioCase{"Opus44100Is48000", [](auto &s, auto &) { s.outputFormat = 2; s.audioSamplingText = q("44100"); },
                  "-vn -sn -c:a libopus -b:a 128k -vbr on -ar 48000 -ac 2 -map_metadata -1"},
        AudioCase{"Opus11025Is12000", [](auto &s, auto &) { s.outputFormat = 2; s.audioSamplingText = q("11025"); },
                  "-vn -sn -c:a libopus -b:a 128k -vbr on -ar 12000 -ac 2 -map_metadata -1"},
        AudioCase{"OpusBitrateClamped", [](auto &s, auto &) { s.outputFormat = 2; s.opusBitrate = 1000; },
                  "-vn -sn -c:a libopus -b:a 510k -vbr on -ac 2 -map_metadata -1"},
        AudioCase{"FlacKeepsLayout", [](auto &s, auto &) { s.outputFormat = 3; s.flacCompressionLevel = 8; },
                  "-vn -sn -c:a flac -compression_level 8 -map_metadata -1"},
        AudioCase{"FlacKeepsAnyRate",
                  [](auto &s, auto &) { s.outputFormat = 3; s.audioSamplingText = q("44100"); s.audioVolume = 50; },
                  "-vn -sn -c:a flac -compression_level 5 -ar 44100 -vol 128 -map_metadata -1"},
        AudioCase{"AacBitrate", [](auto &s, auto &) { s.outputFormat = 4; s.aacBitrate = 96; },
                  "-vn -sn -c:a aac -b:a 96k -ac 2 -map_metadata -1"},
        AudioCase{"VorbisLowestQuality", [](auto &s, auto &) { s.outputFormat = 5; s.vorbisQuality = -1; },
                  "-vn -sn -c:a libvorbis -q:a -1 -ac 2 -map_metadata -1"},
        AudioCase{"VorbisQualityClamped", [](auto &s, auto &) { s.outputFormat = 5; s.vorbisQuality = 42; },
                  "-vn -sn -c:a libvorbis -q:a 10 -ac 2 -map_metadata -1"},
        // "Same as source" gives no channel argument in any format; Auto keeps its stereo.
        AudioCase{"Mp3SameAsSource",
                  [](auto &s, auto &) {
                      // Index and text are set together so the case holds whichever of the two the
                      // builder reads; item 3 of cbAudioChannels is "Same as source", as
                      // ListsAndDefaults checks.
                      s.audioChannelsIndex = EncoderItems::ChannelsSameAsSource;
                      s.audioChannelsText = EncoderItems::cbAudioChannels().at(3);
                  },
                  "-vn -sn -c:a libmp3lame -b:a 128k"},
        AudioCase{"OpusSameAsSource",
                  [](auto &s, auto &) {
                      s.outputFormat = 2;
                      // The same as the MP3 case above, showing that Opus also drops its -ac 2 for
                      // "Same as source".
                      s.audioChannelsIndex = EncoderItems::ChannelsSameAsSource;
                      s.audioChannelsText = EncoderItems::cbAudioChannels().at(3);
                  },
                  "-vn -sn -c:a libopus -b:a 128k -vbr on -map_metadata -1"},
        // Auto bitrate follows the source; CBR moves it to a standard MP3 bitrate.
        AudioCase{"CbrAuto125", [](auto &, auto &f) { f = fileWithAudio({125}); }, "-vn -sn -c:a libmp3lame -b:a 128k -ac 2"},
        AudioCase{"CbrAuto130", [](auto &, auto &f) { f = fileWithAudio({130}); }, "-vn -sn -c:a libmp3lame -b:a 160k -ac 2"},
        AudioCase{"CbrAuto20", [](auto &, auto &f) { f = fileWithAudio({20}); }, "-vn -sn -c:a libmp3lame -b:a 32k -ac 2"},
        AudioCase{"CbrAuto33", [](auto &, auto &f) { f = fileWithAudio({33}); }, "-vn -sn -c:a libmp3lame -b:a 40k -ac 2"},
        AudioCase{"CbrAuto320", [](auto &, auto &f) { f = fileWithAudio({320}); }, "-vn -sn -c:a libmp3lame -b:a 320k -ac 2"},
        AudioCase{"CbrAuto500", [](auto &, auto &f) { f = fileWithAudio({500}); }, "-vn -sn -c:a libmp3lame -b:a 320k -ac 2"},
        AudioCase{"CbrAutoUnknownSource", [](auto &, auto &f) { f = fileWithAudio({0}); },
                  "-vn -sn -c:a libmp3lame -b:a 128k -ac 2"},
        AudioCase{"AbrAutoKeepsSource", [](auto &s, auto &f) { s.bitrateMode = 1; f = fileWithAudio({125}); },
                  "-vn -sn -c:a libmp3lame -b:a 125k -abr 1 -ac 2"},
        AudioCase{"AutoBitrateOfChosenTrack",
                  [](auto &s, auto &f) { s.bitrateMode = 1; s.audioTrack = 2; f = fileWithAudio({64, 96}); },
                  "-vn -sn -c:a libmp3lame -b:a 96k -abr 1 -ac 2 -map 0:2"},
        AudioCase{"AutoTextIgnoresCaseAndBlanks",
                  [](auto &s, auto &) { s.audioBitrateText = q(" aUTo "); s.audioSamplingText = q("AUTO"); },
                  "-vn -sn -c:a libmp3lame -b:a 128k -ac 2"},
        AudioCase{"BitrateTextTrimmed", [](auto &s, auto &) { s.audioBitrateText = q(" 96 "); },
                  "-vn -sn -c:a libmp3lame -b:a 96k -ac 2"},
        AudioCase{"BitrateNotRangeChecked", [](auto &s, auto &) { s.audioBitrateText = q("1000"); },
                  "-vn -sn -c:a libmp3lame -b:a 1000k -ac 2"},
        AudioCase{"UnparsableChannelsIgnored", [](auto &s, auto &) { s.audioChannelsText = q("x - Mono"); },
                  "-vn -sn -c:a libmp3lame -b:a 128k"},
        AudioCase{"UnselectedChannelsIgnored", [](auto &s, auto &) { s.audioChannelsText.clear(); },
                  "-vn -sn -c:a libmp3lame -b:a 128k"},
        AudioCase{"Volume1", [](auto &s, auto &) { s.audioVolume = 1; }, "-vn -sn -c:a libmp3lame -b:a 128k -ac 2 -vol 3"},
        AudioCase{"Volume0", [](auto &s, auto &) { s.audioVolume = 0; }, "-vn -sn -c:a libmp3lame -b:a 128k -ac 2 -vol 0"},
        AudioCase{"Volume50", [](auto &s, auto &) { s.audioVolume = 50; },
                  "-vn -sn -c:a libmp3lame -b:a 128k -ac 2 -vol 128"},
        AudioCase{"Volume300", [](auto &s, auto &) { s.audioVolume = 300; },
                  "-vn -sn -c:a libmp3lame -b:a 128k -ac 2 -vol 768"},
        AudioCase{"TrackPastStreamCountNoMap", [](auto &s, auto &f) { s.audioTrack = 3; f = fileWithAudio({64, 96}); },
                  "-vn -sn -c:a libmp3lame -b:a 128k -ac 2"},
        // A file may count more audio streams than are described; nothing past the slots is read.
        AudioCase{"TrackPastDescribedSlots",
                  [](auto &s, auto &f) {
                      // Only slot 0 is described, while the count claims 60 streams. The expected
                      // text has neither a map nor slot 0's 64 k, so ABR Auto falls back to 128 k
                      // as for an unknown source.
                      f = fileWithAudio({64});
                      f.numberOfAudioStreams = 60;
                      s.bitrateMode = 1;
                      s.audioTrack = 55;
                  },
                  "-vn -sn -c:a libmp3lame -b:a 128k -abr 1 -ac 2"},
        AudioCase{"LastDescribedSlotIsMapped",
                  [](auto &s, auto &f) {
                      // The fixture's file keeps its 128 kb/s stream in slot 0. The last slot is
                      // filled by hand with streamIndex 200 to show that -map takes streamIndex,
                      // not the track number.
                      f.numberOfAudioStreams = 60;
                      f.audioStreams[MaxAudioStreams - 1].streamIndex = 200;
                      f.audioStreams[MaxAudioStreams - 1].bitrate = 64;
                      s.bitrateMode = 1;
                      // Track MaxAudioStreams is the highest number that still lands inside the
                      // slots, in slot MaxAudioStreams - 1.
                      s.audioTrack = MaxAudioStreams;
                  },
                  "-vn -sn -c:a libmp3lame -b:a 64k -abr 1 -ac 2 -map 0:200"}),
    [](const auto &p) { return std::string(p.param.name); });

// An invalid-input case. The messages list is compared whole and in order, so a bitrate message
// must come before a sampling one.
struct ErrorCase {
    const char *name;
    Mutate setup;
    QStringList messages;
};

void PrintTo(const ErrorCase &c, std::ostream *os) {
    *os << c.name;
}

class AudioParamErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AudioParamErrors, GiveTheSentinelAndOneMessagePerValue) {
    EncoderSettings s = defaultEncoderSettings();
    VideoFileInfo info = fileWithAudio({128});
    GetParam().setup(s, info);
    EncodingParams ep;
    QStringList messages;
    // Any invalid value turns the whole result into the sentinel and leaves the run list empty, so
    // nothing half-built can be run.
    EXPECT_EQ(getAudioParamsStr(ep, s, info, &messages), paramsErrorSentinel());
    EXPECT_TRUE(ep.paramsAudioArgs.isEmpty());
    EXPECT_EQ(messages, GetParam().messages);
    // Without a list the result is the same.
    EXPECT_EQ(getAudioParamsStr(ep, s, info), paramsErrorSentinel());
}

// Each message is the field label with the rejected text, a CR LF, then the reason. An empty text
// still gets its label, as kEmptyBitrate shows.
const QString kBadBitrate = q("Audio bitrate: 12x\r\nBitrate must be an integer value!");
const QString kEmptyBitrate = q("Audio bitrate: \r\nBitrate must be an integer value!");
const QString kBadSampling = q("Audio sampling frequency: 44.1k\r\nFrequency must be an integer value!");

INSTANTIATE_TEST_SUITE_P(
    Invalid, AudioParamErrors,
    ::testing::Values(
        ErrorCase{"Bitrate", [](auto &s, auto &) { s.audioBitrateText = q("12x"); }, {kBadBitrate}},
        ErrorCase{"EmptyBitrate", [](auto &s, auto &) { s.audioBitrateText.clear(); }, {kEmptyBitrate}},
        ErrorCase{"AbrBitrate",
                  [](auto &s, auto &) {
                      // ABR reads the bitrate text as CBR does, so it gives the same message.
                      s.bitrateMode = 1;
                      s.audioBitrateText = q("12x");
                  },
                  {kBadBitrate}},
        ErrorCase{"Sampling", [](auto &s, auto &) { s.audioSamplingText = q("44.1k"); }, {kBadSampling}},
        ErrorCase{"WavSampling",
                  [](auto &s, auto &) {
                      // WAV ignores the bitrate but still takes the sampling text, so a bad rate
                      // is still rejected.
                      s.outputFormat = 1;
                      s.audioSamplingText = q("44.1k");
                  },
                  {kBadSampling}},
        ErrorCase{"Both",
                  [](auto &s, auto &) {
                      // Both fields are checked and reported in one call; checking does not stop
                      // at the first bad value.
                      s.audioBitrateText = q("12x");
                      s.audioSamplingText = q("44.1k");
                  },
                  {kBadBitrate, kBadSampling}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(AudioParamErrors, BitrateTextUnusedByPresetAndWav) {
    // One info serves both iterations; neither setup touches it.
    VideoFileInfo info;
    // Preset mode and WAV never read the bitrate text, so even "12x" gives a normal result and no
    // messages.
    for (auto setup : {Mutate([](auto &s, auto &) { s.bitrateMode = 2; }),
                       Mutate([](auto &s, auto &) { s.outputFormat = 1; })}) {
        // The settings are rebuilt on each pass, so the preset mode from the first setup does not
        // carry into the WAV run.
        EncoderSettings s = mp3Cbr("12x");
        setup(s, info);
        EncodingParams ep;
        QStringList messages;
        EXPECT_NE(getAudioParamsStr(ep, s, info, &messages), paramsErrorSentinel());
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST(AudioParams, DecodedFields) {
    EncoderSettings s = mp3Cbr("192");
    s.bitrateMode = 1;
    s.audioSamplingText = q("22050");
    s.audioVolume = 80;
    EncodingParams ep;
    // The decoded numbers land in ep as well as in the text: ABR 192 at 22050 Hz, with stereo
    // coming from Auto channels.
    getAudioParamsStr(ep, s, VideoFileInfo{});
    EXPECT_EQ(ep.audioCodec, q("libmp3lame"));
    EXPECT_EQ(ep.mp3BitrateMode, bmAbr);
    EXPECT_EQ(ep.audioBitrate, 192);
    EXPECT_EQ(ep.audioSampling, 22050);
    EXPECT_EQ(ep.audioChannels, 2);
    EXPECT_EQ(ep.audioVolume, 80);
    // lamePreset stays -1 outside preset mode.
    EXPECT_EQ(ep.lamePreset, -1);

    // ep is reused, so these checks also show that a second call overwrites fields from the first,
    // for example audioBitrate going back to -1.
    s.outputFormat = 1;
    s.bitrateMode = 2;
    s.audioSamplingText = appStrings.Main.Auto;
    getAudioParamsStr(ep, s, VideoFileInfo{});
    EXPECT_EQ(ep.audioCodec, QString());
    // mp3BitrateMode still records preset mode even though WAV uses no MP3 mode.
    EXPECT_EQ(ep.mp3BitrateMode, bmPreset);
    EXPECT_EQ(ep.audioBitrate, -1);
    EXPECT_EQ(ep.audioSampling, -1);
    EXPECT_EQ(ep.audioChannels, -1); // WAV keeps the source layout
}

TEST(AudioParams, AutoFollowsTheLanguage) {
    const QString english = appStrings.Main.Auto;
    // Changes the shared word for Auto. defaultEncoderSettings and the item lists pick up the new
    // word, so Auto is matched against the current language.
    appStrings.Main.Auto = q("Automatycznie");
    EncoderSettings s = defaultEncoderSettings();
    EXPECT_EQ(s.audioBitrateText, q("Automatycznie"));
    EXPECT_EQ(EncoderItems::cbAudioSampling().first(), q("Automatycznie"));
    EncodingParams ep;
    EXPECT_EQ(getAudioParamsStr(ep, s, VideoFileInfo{}), q("-vn -sn -c:a libmp3lame -b:a 128k -ac 2"));
    // The English word is just an invalid number in another language.
    s.audioBitrateText = english;
    EXPECT_EQ(getAudioParamsStr(ep, s, VideoFileInfo{}), paramsErrorSentinel());
    // Restores the global word. Failed EXPECTs do not end the test, so this line runs either way
    // and later tests see English again.
    appStrings.Main.Auto = english;
}

TEST(MapParams, ChosenTrackOnly) {
    const VideoFileInfo info = fileWithAudio({64, 96});
    EncoderSettings s;
    // The default track gives no map. Tracks 1 and 2 map to their streamIndex.
    EXPECT_EQ(getMapParams(s, info), QString());
    s.audioTrack = 1;
    EXPECT_EQ(getMapParams(s, info), q("-map 0:1"));
    s.audioTrack = 2;
    EXPECT_EQ(getMapParams(s, info), q("-map 0:2"));
    // Track 3 is past numberOfAudioStreams, which is 2, so there is no map.
    s.audioTrack = 3;
    EXPECT_EQ(getMapParams(s, info), QString());
}

TEST(CodecAndExt, FollowTheOutputFormat) {
    // Each row holds a format index with its codec, extension and display name; WAV has an empty
    // codec, matching the absence of -c:a in its text.
    const struct {
        int format;
        const char *codec;
        const char *ext;
        const char *name;
    } cases[] = {
        {0, "libmp3lame", "mp3", "MP3"},  {1, "", "wav", "WAV"},    {2, "libopus", "opus", "Opus"},
        {3, "flac", "flac", "FLAC"},      {4, "aac", "m4a", "AAC"}, {5, "libvorbis", "ogg", "Vorbis"},
        {7, "libmp3lame", "mp3", "MP3"}, // anything that is no format is MP3
        {-1, "libmp3lame", "mp3", "MP3"},
    };
    // SCOPED_TRACE tags any failure with the format index.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EncoderSettings s;
        s.outputFormat = c.format;
        EXPECT_EQ(getAudioCodecStr(s), q(c.codec));
        EXPECT_EQ(getExt(s, false), q(c.ext));
        // getExt with true adds the leading dot to the same extension.
        EXPECT_EQ(getExt(s, true), QLatin1Char('.') + q(c.ext));
        EXPECT_EQ(outputFormatName(c.format), q(c.name));
    }
}

TEST(CodecAndExt, FormatNames) {
    const struct {
        const char *name;
        int format;
    } cases[] = {{"mp3", 0}, {"WAV", 1},    {" opus ", 2},       {"Flac", 3},       {"aac", 4},
                 {"M4A", 4}, {"vorbis", 5}, {"OGG", 5},          {"Ogg Vorbis", 5}, {"AAC (.m4a)", 4},
                 {"", -1},   {"mp4", -1},   {"ogg vorbis x", -1}};
    // Names match ignoring case and outer blanks, and both list names and extensions are accepted.
    // Anything else, including an empty name or "ogg vorbis x", gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(outputFormatFromName(q(c.name)), c.format) << c.name;
}

TEST(CodecAndExt, OpusSamplingRates) {
    const int cases[][2] = {{48000, 48000}, {44100, 48000}, {96000, 48000}, {32000, 24000}, {22050, 24000},
                            {20000, 24000}, {16000, 16000}, {11025, 12000}, {8000, 8000},   {1, 8000}};
    // Each rate goes to the nearest Opus rate. 20000 lies 4000 from both 16000 and 24000 and is
    // expected to give 24000; rates above 48000 or below 8000 take the ends.
    for (const auto &c : cases)
        EXPECT_EQ(opusSamplingRate(c[0]), c[1]) << c[0];
}

// The expected display text and three millisecond values, with -1 meaning unset.
struct RangeCase {
    const char *name;
    TimeSetting start;
    TimeSetting end;
    const char *expected;
    int startMs;
    int endMs;
    int durationMs;
};

void PrintTo(const RangeCase &c, std::ostream *os) {
    *os << c.name;
}

class TimeRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(TimeRange, LimitAndOffsets) {
    const RangeCase &c = GetParam();
    EncoderSettings s = defaultEncoderSettings();
    s.timeStart = c.start;
    s.timeEnd = c.end;
    EncodingParams ep;
    // The start itself adds nothing to this text: only an enabled end produces -t. A StartOnly
    // range gives an empty string yet still sets startOffsetMs.
    const QString text = getAdditionalParamsStr(ep, s);
    EXPECT_EQ(text, q(c.expected));
    EXPECT_EQ(ep.paramsAdditionalArgs, text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // A start of zero counts as no start, so EndOnly and ZeroStartIsNoStart both give -1.
    EXPECT_EQ(ep.startOffsetMs, c.startMs);
    EXPECT_EQ(ep.endOffsetMs, c.endMs);
    // AllFields: the start 1:02:03.004 is 3723004 ms and the end 2:00:00.005 is 7200005 ms, so the
    // duration is 3477001 ms and prints as -t 3477.001. An end before the start gives a duration
    // of 0. Fields are not range-checked, so 10:60:60.999 is 39660999 ms.
    EXPECT_EQ(ep.durationMs, c.durationMs);
}

// A disabled time field; its values would be ignored anyway.
const TimeSetting kOff{false, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeRange,
    ::testing::Values(
        RangeCase{"NoRange", kOff, kOff, "", -1, -1, -1},
        RangeCase{"UncheckedValuesIgnored", TimeSetting{false, 0, 1, 0, 0}, TimeSetting{false, 0, 2, 0, 0},
                  "", -1, -1, -1},
        RangeCase{"EndOnly", kOff, at(0, 0, 10, 0), "-t 10.000", -1, 10000, 10000},
        RangeCase{"EndAllZero", kOff, at(0, 0, 0, 0), "-t 0.000", -1, 0, 0},
        RangeCase{"EndBeforeStart", at(0, 1, 0, 0), at(0, 0, 30, 0), "-t 0.000", 60000, 0, 0},
        RangeCase{"EndEqualsStart", at(0, 1, 0, 0), at(0, 1, 0, 0), "-t 0.000", 60000, 60000, 0},
        RangeCase{"StartAndEnd", at(0, 1, 30, 0), at(0, 2, 0, 0), "-t 30.000", 90000, 120000, 30000},
        RangeCase{"AllFields", at(1, 2, 3, 4), at(2, 0, 0, 5), "-t 3477.001", 3723004, 7200005, 3477001},
        RangeCase{"StartOnly", at(0, 0, 10, 0), kOff, "", 10000, -1, -1},
        RangeCase{"ZeroStartIsNoStart", at(0, 0, 0, 0), at(0, 0, 5, 0), "-t 5.000", -1, 5000, 5000},
        RangeCase{"UpDownMaximum", kOff, at(10, 60, 60, 999), "-t 39660.999", -1, 39660999, 39660999}),
    [](const auto &p) { return std::string(p.param.name); });

// A one-pass case: the display text, the run list with IN and OUT placeholders, and the two seek
// offsets.
struct OnePassCase {
    const char *name;
    TimeSetting start;
    TimeSetting end;
    const char *onePass;
    QStringList args;
    int quickMs;
    int slowMs;
};

void PrintTo(const OnePassCase &c, std::ostream *os) {
    *os << c.name;
}

class OnePass : public ::testing::TestWithParam<OnePassCase> {};

TEST_P(OnePass, TextAndRunList) {
    const OnePassCase &c = GetParam();
    // Fixed CBR 128, so the audio part matches kAudio.
    EncoderSettings s = mp3Cbr("128");
    s.timeStart = c.start;
    s.timeEnd = c.end;
    EncodingParams ep;
    // Windows-style paths for the display text, which prints them between quotes as given.
    ep.inputFile = q("C:\\a\\in.mp4");
    ep.outputFile = q("C:\\a\\in.mp3");
    getEncodingParams(ep, s, VideoFileInfo{}, AppParams{});
    EXPECT_EQ(ep.paramsOnePass, q(c.onePass));
    // The expected offsets split the start 40 s back: quick = start - 40000 goes before -i, and
    // the rest goes after it. SplitSeek's 90000 gives 50000 and 40000; ShortStart's 5250 gives
    // -34750 and 5250. A quick offset of 0 or less adds no input -ss.
    EXPECT_EQ(ep.startOffsetQuickMs, c.quickMs);
    EXPECT_EQ(ep.startOffsetSlowMs, c.slowMs);

    // A second call with POSIX paths builds the run list; its placeholders are replaced by the
    // exact names, which are absolute and so passed unchanged.
    ep.inputFile = q("/music/in.mp4");
    ep.outputFile = q("/music/in.mp3");
    getEncodingParams(ep, s, VideoFileInfo{}, AppParams{});
    QStringList args = c.args;
    args.replaceInStrings(q("IN"), ep.inputFile).replaceInStrings(q("OUT"), ep.outputFile);
    EXPECT_EQ(ep.onePassArgs, args);
}

// The audio tokens of default MP3 CBR 128 with Auto channels.
const QStringList kAudio{q("-vn"),  q("-sn"),  q("-c:a"), q("libmp3lame"),
                         q("-b:a"), q("128k"), q("-ac"),  q("2")};

INSTANTIATE_TEST_SUITE_P(
    Examples, OnePass,
    ::testing::Values(
        OnePassCase{"NoRange", kOff, kOff,
                    R"(-y  -i "C:\a\in.mp4" -vn -sn -c:a libmp3lame -b:a 128k -ac 2  "C:\a\in.mp3")",
                    QStringList{q("-y"), q("-i"), q("IN")} + kAudio + QStringList{q("OUT")}, -1, -1},
        OnePassCase{
            "SplitSeek", at(0, 1, 30, 0), at(0, 2, 0, 0),
            R"(-y -ss 50.000 -i "C:\a\in.mp4" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -ac 2 -t 30.000 "C:\a\in.mp3")",
            QStringList{q("-y"), q("-ss"), q("50.000"), q("-i"), q("IN"), q("-ss"), q("40.000")} + kAudio +
                QStringList{q("-t"), q("30.000"), q("OUT")},
            50000, 40000},
        OnePassCase{
            "StartAtSplitPoint", at(0, 0, 40, 0), kOff,
            R"(-y  -i "C:\a\in.mp4" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -ac 2  "C:\a\in.mp3")",
            QStringList{q("-y"), q("-i"), q("IN"), q("-ss"), q("40.000")} + kAudio + QStringList{q("OUT")}, 0,
            40000},
        OnePassCase{
            "StartJustPastSplitPoint", at(0, 0, 40, 1), kOff,
            R"(-y -ss 0.001 -i "C:\a\in.mp4" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -ac 2  "C:\a\in.mp3")",
            QStringList{q("-y"), q("-ss"), q("0.001"), q("-i"), q("IN"), q("-ss"), q("40.000")} + kAudio +
                QStringList{q("OUT")},
            1, 40000},
        OnePassCase{
            "ShortStart", at(0, 0, 5, 250), kOff,
            R"(-y  -i "C:\a\in.mp4" -ss 5.250 -vn -sn -c:a libmp3lame -b:a 128k -ac 2  "C:\a\in.mp3")",
            QStringList{q("-y"), q("-i"), q("IN"), q("-ss"), q("5.250")} + kAudio + QStringList{q("OUT")},
            -34750, 5250}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(EncodingParams, FillsTheRecordAndLeavesCallerFields) {
    VideoFileInfo info = fileWithAudio({128});
    // With no range, 125 playing seconds become a durationMs of 125000.
    info.seconds = 125;
    EncodingParams ep;
    // Fields the caller owns get odd values here to show that getEncodingParams leaves them alone.
    ep.row = 4;
    ep.audioQuality = 7;
    ep.audioTrack = 3;
    ep.outputExt = q(".x");
    ep.inputFile = q("/m/in.m4a");
    ep.outputFile = q("/m/in.mp3");
    // disableSubtitles and lamePreset, by contrast, are recomputed: true and -1 here.
    ep.disableSubtitles = false;
    ep.lamePreset = 5;
    getEncodingParams(ep, defaultEncoderSettings(), info, AppParams{});
    EXPECT_EQ(ep.row, 4);
    EXPECT_EQ(ep.audioQuality, 7);
    EXPECT_EQ(ep.audioTrack, 3);
    EXPECT_EQ(ep.outputExt, q(".x"));
    EXPECT_EQ(ep.inputFile, q("/m/in.m4a"));
    EXPECT_EQ(ep.outputFile, q("/m/in.mp3"));
    EXPECT_TRUE(ep.disableSubtitles);
    EXPECT_EQ(ep.lamePreset, -1);
    EXPECT_EQ(ep.paramsAdditional, QString());
    // paramsAll is the audio part, a space, then the additional part, so an empty range leaves a
    // trailing space.
    EXPECT_EQ(ep.paramsAll, ep.paramsAudio + q(" "));
    // Without a range the whole playing time is the duration, yet no limit is added.
    EXPECT_EQ(ep.durationMs, 125000);
    // FFplay still gets a -t with the whole playing time, padded to four integer digits as
    // 0125.000.
    EXPECT_EQ(ep.paramsFFplay,
              q(R"( -i "/m/in.m4a"  -t 0125.000 -sn -window_title "Sondrik - in.m4a - Press Q to exit!")"));
}

TEST(EncodingParams, EndOfZeroStillTakesTheWholeDuration) {
    // The end is checked at 0: the limit reads -t 0.000, while durationMs becomes the playing time.
    VideoFileInfo info;
    info.seconds = 10;
    EncoderSettings s = defaultEncoderSettings();
    // The end is enabled at zero, unlike the default where it is disabled.
    s.timeEnd = at(0, 0, 0, 0);
    EncodingParams ep;
    getEncodingParams(ep, s, info, AppParams{});
    EXPECT_EQ(ep.paramsAdditional, q("-t 0.000"));
    EXPECT_EQ(ep.durationMs, 10000);
    EXPECT_EQ(ep.paramsAll, ep.paramsAudio + q(" -t 0.000"));
}

TEST(EncodingParams, StartWithoutEndHasNoDuration) {
    VideoFileInfo info;
    info.seconds = 100;
    EncoderSettings s = defaultEncoderSettings();
    // A start without an end gives durationMs -1. FFplay gets -ss 0010.000 and no -t.
    s.timeStart = at(0, 0, 10, 0);
    EncodingParams ep;
    ep.inputFile = q("/m/a.m4a");
    getEncodingParams(ep, s, info, AppParams{});
    EXPECT_EQ(ep.durationMs, -1);
    EXPECT_EQ(ep.paramsFFplay,
              q(R"( -i "/m/a.m4a" -ss 0010.000  -sn -window_title "Sondrik - a.m4a - Press Q to exit!")"));
    // ffplayArgs holds the same tokens without quotes, with the file name as a single token.
    EXPECT_EQ(ep.ffplayArgs, (QStringList{q("-i"), q("/m/a.m4a"), q("-ss"), q("0010.000"), q("-sn"),
                                          q("-window_title"), q("Sondrik - a.m4a - Press Q to exit!")}));
}

TEST(EncodingParams, InvalidSettingsGiveNothingToRun) {
    EncodingParams ep;
    ep.inputFile = q("/m/in.m4a");
    ep.outputFile = q("/m/in.mp3");
    QStringList messages;
    // "abc" is not an integer bitrate, so exactly one message is expected.
    getEncodingParams(ep, mp3Cbr("abc"), VideoFileInfo{}, AppParams{}, &messages);
    EXPECT_EQ(ep.paramsAudio, q("ERROR"));
    // The display text still shows the sentinel in place of the audio part, while the run list
    // stays empty so nothing is run.
    EXPECT_EQ(ep.paramsOnePass, q(R"(-y  -i "/m/in.m4a" ERROR  "/m/in.mp3")"));
    EXPECT_TRUE(ep.onePassArgs.isEmpty());
    EXPECT_EQ(messages.size(), 1);
}

TEST(FFplayParams, RangeIsPaddedAndTitleNamesTheFile) {
    EncoderSettings s = defaultEncoderSettings();
    // 1:30 to 2:00 gives -ss 0090.000 and -t 0030.000 for FFplay.
    s.timeStart = at(0, 1, 30, 0);
    s.timeEnd = at(0, 2, 0, 0);
    EncodingParams ep;
    // Quotes and $ in the name show that the run list keeps it as one exact token, whatever the
    // display text shows.
    ep.inputFile = q("/m/My \"Song\" $x.m4a");
    getEncodingParams(ep, s, VideoFileInfo{}, AppParams{});
    EXPECT_EQ(
        ep.paramsFFplay,
        q(R"( -i "/m/My "Song" $x.m4a" -ss 0090.000  -t 0030.000 -sn -window_title "Sondrik - My "Song" $x.m4a - Press Q to exit!")"));
    EXPECT_EQ(ep.ffplayArgs,
              (QStringList{q("-i"), ep.inputFile, q("-ss"), q("0090.000"), q("-t"), q("0030.000"), q("-sn"),
                           q("-window_title"), q("Sondrik - My \"Song\" $x.m4a - Press Q to exit!")}));
}

TEST(RunList, FileNamesStayWholeAndExact) {
    // The names cover spaces, quotes, shell characters, non-ASCII letters, a leading dash and
    // colons.
    const QStringList names{q("/m/a b/c d.m4a"),         q("/m/\"quoted\".m4a"),          q("/m/it's.m4a"),
                            q("/m/$HOME `id`.m4a"),      q("/m/Zażółć/Ünïcödé 日本.m4a"), q("/m/-dash.m4a"),
                            q("/m/name:with:colons.m4a")};
    for (const QString &name : names) {
        EncodingParams ep;
        ep.inputFile = name;
        ep.outputFile = name + q(".mp3");
        getEncodingParams(ep, defaultEncoderSettings(), VideoFileInfo{}, AppParams{});
        // ASSERT ends the test before a short list would be indexed.
        ASSERT_GE(ep.onePassArgs.size(), 4);
        // The token after -i is the input. These names are absolute, so no ./ is added.
        EXPECT_EQ(ep.onePassArgs.at(ep.onePassArgs.indexOf(q("-i")) + 1), name);
        EXPECT_EQ(ep.onePassArgs.last(), name + q(".mp3"));
        EXPECT_EQ(ep.ffplayArgs.at(1), name);
        // The display text keeps the name as typed, between double quotes.
        EXPECT_TRUE(ep.paramsOnePass.contains(q("\"") + name + q("\"")));
    }
}

TEST(RunList, RelativeNamesCannotReadAsOptionsOrProtocols) {
    // Relative paths get ./ so that a leading dash is not read as an option and a colon is not
    // read as a protocol prefix. Absolute and empty paths stay as they are.
    EXPECT_EQ(ffmpegPathArg(q("-x.m4a")), q("./-x.m4a"));
    EXPECT_EQ(ffmpegPathArg(q("a:b.mp3")), q("./a:b.mp3"));
    EXPECT_EQ(ffmpegPathArg(q("sub/in.m4a")), q("./sub/in.m4a"));
    EXPECT_EQ(ffmpegPathArg(q("/abs/-x.m4a")), q("/abs/-x.m4a"));
    EXPECT_EQ(ffmpegPathArg(QString()), QString());

    EncodingParams ep;
    ep.inputFile = q("-i.m4a");
    ep.outputFile = q("-y.mp3");
    getEncodingParams(ep, defaultEncoderSettings(), VideoFileInfo{}, AppParams{});
    // The first token is the -y option, not the file named "-y.mp3".
    EXPECT_EQ(ep.onePassArgs.first(), q("-y"));
    EXPECT_TRUE(ep.onePassArgs.contains(q("./-i.m4a")));
    EXPECT_EQ(ep.onePassArgs.last(), q("./-y.mp3"));
    EXPECT_EQ(ep.ffplayArgs.at(1), q("./-i.m4a"));
    // The display text keeps the name as typed, without the ./ that the run list adds.
    EXPECT_TRUE(ep.paramsOnePass.endsWith(q("\"-y.mp3\"")));
}

TEST(EncoderItems, ListsAndDefaults) {
    // Formats are only ever appended: stored indexes keep their meaning.
    EXPECT_EQ(EncoderItems::cbOutputFormat(),
              (QStringList{q("MP3"), q("WAV"), q("Opus"), q("FLAC"), q("AAC (.m4a)"), q("Ogg Vorbis")}));
    EXPECT_EQ(EncoderItems::cbBitrateMode().size(), 3);
    const QStringList presets = EncoderItems::cbPresets();
    // Index 0 plus ten -V levels; each entry checked here holds -V k - 1 at index k, matching the
    // -q:a values in the preset cases.
    ASSERT_EQ(presets.size(), 11);
    EXPECT_EQ(presets[EncoderItems::DefaultPreset], q("-V 2 : 170-210 kbit/s - Standard"));
    EXPECT_EQ(presets[8], q("-V 7 :  80-120 kbit/s"));
    EXPECT_EQ(presets[10], q("-V 9 :  45-85 kbit/s"));
    const QStringList bitrates = EncoderItems::cbAudioBitrate();
    // Auto first, then numeric rates ending at 320.
    ASSERT_EQ(bitrates.size(), 18);
    EXPECT_EQ(bitrates.first(), appStrings.Main.Auto);
    EXPECT_EQ(bitrates.last(), q("320"));
    EXPECT_EQ(EncoderItems::cbAudioSampling().size(), 10);
    EXPECT_EQ(EncoderItems::cbAudioChannels(),
              (QStringList{appStrings.Main.Auto, q("1 - Mono"), q("2 - Stereo"), q("Same as source")}));

    // These are the defaults that every parameterised case above starts from.
    const EncoderSettings d = defaultEncoderSettings();
    EXPECT_EQ(d.outputFormat, 0);
    EXPECT_EQ(d.bitrateMode, 0);
    EXPECT_EQ(d.preset, 3);
    EXPECT_EQ(d.audioVolume, 100);
    EXPECT_EQ(d.audioTrack, 0);
    EXPECT_TRUE(isAutoText(d.audioBitrateText));
    EXPECT_TRUE(isAutoText(d.audioSamplingText));
    EXPECT_TRUE(isAutoText(d.audioChannelsText));
    EXPECT_FALSE(d.timeStart.enabled);
    EXPECT_FALSE(d.timeEnd.enabled);
    EXPECT_EQ(d.opusBitrate, 128);
    EXPECT_EQ(d.flacCompressionLevel, 5);
    EXPECT_EQ(d.aacBitrate, 192);
    EXPECT_EQ(d.vorbisQuality, 5);
}

} // namespace
