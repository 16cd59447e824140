/*
 * Checks loadProfile, saveProfile and setDefaultParams against INI text on disk. Each
 * parameterised load case writes its INI text into a fresh temporary folder and loads it over a
 * record from currentSettings(). It then compares the result with a second such record that the
 * case's expectChange lambda has edited, so a case with no lambda asserts that the load changed
 * nothing. The remaining tests cover paths that must not be read, the exact text of a new saved
 * file, Auto texts on save, round trips through save and load, stored fixture profiles, and saving
 * over a file that holds hand-written lines.
 */
#include "app/EncoderProfile.h"

#include "lang/AppStrings.h"
#include "support/TestSupport.h"
#include "util/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Settings that differ from the defaults everywhere, so a kept value is told from a reset one.
EncoderSettings currentSettings() {
    // Fields not assigned below, such as the per-format values and simultaneousConversions, keep
    // their defaults. The job cases rely on that: SimultaneousConversions=17 falls back to Auto
    // (0), which equals the value already there, so those cases expect no change.
    EncoderSettings s = defaultEncoderSettings();
    s.outputFormat = EncoderItems::OutputFormatWAV;
    s.bitrateMode = 1;
    s.preset = 5;
    s.audioBitrateIndex = 12;
    s.audioBitrateText = QStringLiteral("128");
    s.audioSamplingIndex = 8;
    s.audioSamplingText = QStringLiteral("44100");
    s.audioChannelsIndex = 2;
    s.audioChannelsText = QStringLiteral("2 - Stereo");
    s.audioVolume = 150;
    s.audioTrack = 2;
    // The aggregate order is enabled, hours, minutes, seconds, milliseconds. FullProfile's {true,
    // 0, 1, 30, 500} for TimeEndM=1, TimeEndS=30 and TimeEndMs=500 shows this.
    s.timeStart = {true, 1, 2, 3, 4};
    s.timeEnd = {true, 5, 6, 7, 8};
    return s;
}

// Sets the index and its text as one pair, taking the text from the same list the loader is
// expected to use, so expectations do not hard-code the item wording.
void setBitrate(EncoderSettings &s, int index) {
    s.audioBitrateIndex = index;
    s.audioBitrateText = EncoderItems::cbAudioBitrate().at(index);
}

// Same pairing as setBitrate, against the sampling list. For example, index 8 gives the "44100"
// item that currentSettings() sets by hand.
void setSampling(EncoderSettings &s, int index) {
    s.audioSamplingIndex = index;
    s.audioSamplingText = EncoderItems::cbAudioSampling().at(index);
}

struct LoadCase {
    // Used both to print the case and as the generated test name, so it must be unique and made of
    // letters, digits and underscores.
    const char *name;
    // Written to the file byte for byte, so "\r\n" and "\n" cases both reach the parser as given,
    // and "" makes an empty file.
    const char *ini;
    std::function<void(EncoderSettings &)> expectChange; // from currentSettings()
};

// gtest finds this by argument-dependent lookup and prints a failing parameter by its name instead
// of dumping the struct, whose std::function has no readable form.
void PrintTo(const LoadCase &c, std::ostream *os) {
    *os << c.name;
}

class ProfileLoadTest : public ::testing::TestWithParam<LoadCase> {};

// Each case gets its own temporary folder, so a file left by one case is never read by another.
TEST_P(ProfileLoadTest, ReadsWithFallbacks) {
    const LoadCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    // ASSERT stops the case if the file cannot be written, so a failed write is never mistaken for
    // a load that kept everything.
    ASSERT_TRUE(testsupport::writeAll(file, QByteArray(c.ini)));

    // Both records start equal and only the expectation is edited, so every field the lambda
    // leaves alone must come through the load unchanged.
    EncoderSettings settings = currentSettings();
    EncoderSettings expected = currentSettings();
    if (c.expectChange)
        c.expectChange(expected);
    // The call returns true for any readable file, including an empty one or one without the
    // sections it reads.
    EXPECT_TRUE(loadProfile(file, settings));
    EXPECT_EQ(settings, expected);
}

// Missing keys and unparsable numbers keep the current value. A parsed number outside its range is
// clamped or replaced by a fallback: AudioBitrateMode=7 gives 2, LamePreset=11 gives 3, Volume=500
// gives 300. List-backed texts must match an item exactly or fall to index 0, so "0128" misses
// "128". Section and key names match in any case, and a key is read only in its own section.
const LoadCase kLoadCases[] = {
    {"EmptyFileKeepsEverything", "", nullptr},
    {"OtherSectionsOnly", "[MAIN]\nVolume=10\n[OTHER]\nAudioBitrate=32\n", nullptr},

    {"FormatWavLowerCase", "[AUDIO]\nOutputFormat=wav\n", nullptr},
    {"FormatMp3", "[AUDIO]\nOutputFormat=MP3\n", [](EncoderSettings &s) { s.outputFormat = 0; }},
    {"FormatUnknownIsMp3", "[AUDIO]\nOutputFormat=ogm\n", [](EncoderSettings &s) { s.outputFormat = 0; }},
    {"FormatOpus", "[AUDIO]\nOutputFormat=Opus\n", [](EncoderSettings &s) { s.outputFormat = 2; }},
    {"FormatFlacLowerCase", "[AUDIO]\nOutputFormat=flac\n", [](EncoderSettings &s) { s.outputFormat = 3; }},
    {"FormatM4aIsAac", "[AUDIO]\nOutputFormat=m4a\n", [](EncoderSettings &s) { s.outputFormat = 4; }},
    {"FormatOggIsVorbis", "[AUDIO]\nOutputFormat=Ogg\n", [](EncoderSettings &s) { s.outputFormat = 5; }},
    {"FormatEmptyIsMp3", "[AUDIO]\nOutputFormat=\n", [](EncoderSettings &s) { s.outputFormat = 0; }},

    {"BitrateItem", "[AUDIO]\nAudioBitrate=192\n", [](EncoderSettings &s) { setBitrate(s, 14); }},
    {"BitrateNotAnItem", "[AUDIO]\nAudioBitrate=100\n", [](EncoderSettings &s) { setBitrate(s, 0); }},
    {"BitrateEmpty", "[AUDIO]\nAudioBitrate=\n", [](EncoderSettings &s) { setBitrate(s, 0); }},
    {"BitrateWord", "[AUDIO]\nAudioBitrate=fast\n", [](EncoderSettings &s) { setBitrate(s, 0); }},
    {"BitrateLeadingZeroIsNotTheItem", "[AUDIO]\nAudioBitrate=0128\n",
     [](EncoderSettings &s) { setBitrate(s, 0); }},

    {"ModeValid", "[AUDIO]\nAudioBitrateMode=0\n", [](EncoderSettings &s) { s.bitrateMode = 0; }},
    {"ModeTooLargeIsPreset", "[AUDIO]\nAudioBitrateMode=7\n", [](EncoderSettings &s) { s.bitrateMode = 2; }},
    {"ModeNegativeIsPreset", "[AUDIO]\nAudioBitrateMode=-1\n", [](EncoderSettings &s) { s.bitrateMode = 2; }},
    {"ModeUnparsableKeeps", "[AUDIO]\nAudioBitrateMode=abr\n", nullptr},

    {"PresetLast", "[AUDIO]\nLamePreset=10\n", [](EncoderSettings &s) { s.preset = 10; }},
    {"PresetNegative", "[AUDIO]\nLamePreset=-1\n", [](EncoderSettings &s) { s.preset = 3; }},
    {"PresetPastEnd", "[AUDIO]\nLamePreset=11\n", [](EncoderSettings &s) { s.preset = 3; }},
    {"PresetHex", "[AUDIO]\nLamePreset=0x2\n", [](EncoderSettings &s) { s.preset = 2; }},

    {"SamplingItem", "[AUDIO]\nAudioSampling=48000\n", [](EncoderSettings &s) { setSampling(s, 9); }},
    {"SamplingZeroIsAuto", "[AUDIO]\nAudioSampling=0\n", [](EncoderSettings &s) { setSampling(s, 0); }},
    {"SamplingWordIsAuto", "[AUDIO]\nAudioSampling=Auto\n", [](EncoderSettings &s) { setSampling(s, 0); }},
    {"SamplingNotAnItem", "[AUDIO]\nAudioSampling=96000\n", [](EncoderSettings &s) { setSampling(s, 0); }},

    {"ChannelsMono", "[AUDIO]\nAudioChannels=1\n",
     [](EncoderSettings &s) {
         // AudioChannels is stored as an index; the loader fills in the text of that list item
         // with it.
         s.audioChannelsIndex = 1;
         s.audioChannelsText = QStringLiteral("1 - Mono");
     }},
    {"ChannelsSameAsSource", "[AUDIO]\nAudioChannels=3\n",
     [](EncoderSettings &s) {
         // Index 3 is the last accepted channel item; 4 in the next case is one past it.
         s.audioChannelsIndex = 3;
         s.audioChannelsText = QStringLiteral("Same as source");
     }},
    {"ChannelsOutOfRangeNoSelection", "[AUDIO]\nAudioChannels=4\n",
     [](EncoderSettings &s) {
         // An index outside the list leaves no selection (index -1, empty text) rather than
         // falling back to item 0 the way bitrate and sampling do.
         s.audioChannelsIndex = -1;
         s.audioChannelsText.clear();
     }},
    {"ChannelsNegativeNoSelection", "[AUDIO]\nAudioChannels=-1\n",
     [](EncoderSettings &s) {
         s.audioChannelsIndex = -1;
         s.audioChannelsText.clear();
     }},
    {"ChannelsUnparsableKeeps", "[AUDIO]\nAudioChannels=stereo\n", nullptr},

    // The other formats' choices, each brought into what its encoder takes.
    {"FormatValues", "[AUDIO]\nOpusBitrate=64\nFlacCompressionLevel=8\nAacBitrate=256\nVorbisQuality=-1\n",
     [](EncoderSettings &s) {
         // Values inside each encoder's range are kept as written, including -1 for Vorbis
         // quality.
         s.opusBitrate = 64;
         s.flacCompressionLevel = 8;
         s.aacBitrate = 256;
         s.vorbisQuality = -1;
     }},
    {"FormatValuesAboveRange",
     "[AUDIO]\nOpusBitrate=600\nFlacCompressionLevel=13\nAacBitrate=9999\nVorbisQuality=11\n",
     [](EncoderSettings &s) {
         // Values above the range clamp to its top: 510 for the Opus bitrate, 12 for the FLAC
         // level, 512 for the AAC bitrate and 10 for Vorbis quality.
         s.opusBitrate = 510;
         s.flacCompressionLevel = 12;
         s.aacBitrate = 512;
         s.vorbisQuality = 10;
     }},
    {"FormatValuesBelowRange",
     "[AUDIO]\nOpusBitrate=5\nFlacCompressionLevel=-1\nAacBitrate=0\nVorbisQuality=-2\n",
     [](EncoderSettings &s) {
         // Values below the range clamp to its bottom: 6, 0, 8 and -1. Vorbis -2 rises to -1, the
         // lowest value FormatValues accepts.
         s.opusBitrate = 6;
         s.flacCompressionLevel = 0;
         s.aacBitrate = 8;
         s.vorbisQuality = -1;
     }},
    {"FormatValuesUnparsableKeep", "[AUDIO]\nOpusBitrate=high\nVorbisQuality=\n", nullptr},

    {"VolumeAboveMax", "[AUDIO]\nVolume=500\n", [](EncoderSettings &s) { s.audioVolume = 300; }},
    {"VolumeBelowZero", "[AUDIO]\nVolume=-5\n", [](EncoderSettings &s) { s.audioVolume = 0; }},
    {"VolumeInRange", "[AUDIO]\nVolume=250\n", [](EncoderSettings &s) { s.audioVolume = 250; }},
    {"VolumeUnparsableKeeps", "[AUDIO]\nVolume=loud\n", nullptr},

    {"HoursClamped", "[ADDITIONAL]\nTimeStartH=25\n", [](EncoderSettings &s) { s.timeStart.hours = 10; }},
    {"MinutesSixtyAccepted", "[ADDITIONAL]\nTimeStartM=60\n",
     [](EncoderSettings &s) { s.timeStart.minutes = 60; }},
    {"SecondsClamped", "[ADDITIONAL]\nTimeEndS=61\n", [](EncoderSettings &s) { s.timeEnd.seconds = 60; }},
    {"MillisecondsClamped", "[ADDITIONAL]\nTimeEndMs=1000\n",
     [](EncoderSettings &s) { s.timeEnd.milliseconds = 999; }},
    {"NegativeTimeIsZero", "[ADDITIONAL]\nTimeStartMs=-3\n",
     [](EncoderSettings &s) { s.timeStart.milliseconds = 0; }},
    {"TimeCheckOff", "[ADDITIONAL]\nTimeStart=0\nTimeEnd=0\n",
     [](EncoderSettings &s) {
         // Only 0 or another number turns the check off; the hours to milliseconds stay as they
         // were, and the word false counts as unparsable.
         s.timeStart.enabled = false;
         s.timeEnd.enabled = false;
     }},
    {"TimeCheckWordKeeps", "[ADDITIONAL]\nTimeStart=false\n", nullptr},

    {"JobsCount", "[ADDITIONAL]\nSimultaneousConversions=12\n",
     [](EncoderSettings &s) { s.simultaneousConversions = 12; }},
    {"JobsAuto", "[ADDITIONAL]\nSimultaneousConversions=0\n", nullptr},
    {"JobsTooManyIsAuto", "[ADDITIONAL]\nSimultaneousConversions=17\n", nullptr},
    {"JobsNegativeIsAuto", "[ADDITIONAL]\nSimultaneousConversions=-1\n", nullptr},
    {"JobsTextIsAuto", "[ADDITIONAL]\nSimultaneousConversions=many\n", nullptr},
    {"JobsInOtherSectionIgnored", "[AUDIO]\nSimultaneousConversions=5\n", nullptr},
    {"NamesIgnoreCase", "[audio]\nvolume=50\noutputformat=Mp3\n[Additional]\ntimeendh=0\n",
     [](EncoderSettings &s) {
         // The lower-case and mixed-case section and key names still reach Volume, OutputFormat
         // and TimeEndH, which moves hours from 5 to 0.
         s.audioVolume = 50;
         s.outputFormat = 0;
         s.timeEnd.hours = 0;
     }},
    {"FullProfile",
     "[MAIN]\r\nAppName=Sondrik\r\n[AUDIO]\r\nOutputFormat=MP3\r\nAudioBitrate=\r\nAudioBitrateMode=2\r\n"
     "LamePreset=0\r\nAudioSampling=0\r\nAudioChannels=0\r\nVolume=100\r\n[ADDITIONAL]\r\nTimeStart=0\r\n"
     "TimeStartH=0\r\nTimeStartM=0\r\nTimeStartS=0\r\nTimeStartMs=0\r\nTimeEnd=1\r\nTimeEndH=0\r\n"
     "TimeEndM=1\r\nTimeEndS=30\r\nTimeEndMs=500\r\n",
     [](EncoderSettings &s) {
         const int track = s.audioTrack; // not part of a profile
         // Every other value in the file matches a default, with an empty AudioBitrate and
         // AudioSampling=0 both giving the Auto item, so the expectation is rebuilt from the
         // defaults. The missing job count gives 0, and the file's CRLF line endings parse like
         // plain "\n".
         s = defaultEncoderSettings();
         s.audioTrack = track;
         s.bitrateMode = 2;
         s.preset = 0;
         s.timeEnd = {true, 0, 1, 30, 500};
     }},
};

// The third argument names each instance after LoadCase::name, so a failure reads
// Keys/ProfileLoadTest.ReadsWithFallbacks/BitrateEmpty rather than a numeric index.
INSTANTIATE_TEST_SUITE_P(Keys, ProfileLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase> &p) {
                             return std::string(p.param.name);
                         });

TEST(ProfileLoad, MissingFileChangesNothing) {
    QTemporaryDir dir;
    EncoderSettings settings = currentSettings();
    // Each of these calls returns false and must leave settings as they were; the final comparison
    // checks all of them at once.
    EXPECT_FALSE(loadProfile(dir.filePath(QStringLiteral("none.ini")), settings));
    EXPECT_FALSE(loadProfile(dir.path(), settings)); // a folder is no profile
    // An empty path is refused like a missing file.
    EXPECT_FALSE(loadProfile(QString(), settings));
    // Not read at all: a FIFO (would block) and a file past the bound of settings files.
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // encodeName gives the path in the byte form the system call takes. The FIFO has no writer, so
    // the loader must refuse it by its type rather than open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(loadProfile(fifo, settings));
    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    ASSERT_TRUE(testsupport::writeAll(huge, "[AUDIO]\r\nOutputFormat=WAV\r\n"));
    // The file starts with a valid key and is then grown one byte past the limit, so only its size
    // can explain a refusal.
    ASSERT_TRUE(QFile::resize(huge, TextFile::kMaxIniFileBytes + 1));
    EXPECT_FALSE(loadProfile(huge, settings));
    // A single check after all five calls; any of them writing into settings would show here.
    EXPECT_EQ(settings, currentSettings());
}

TEST(ProfileDefaults, ControlsBackToDefaults) {
    EncoderSettings settings = currentSettings();
    // Resets in place and, unlike a profile load, also puts audioTrack back to 0
    // (currentSettings() set it to 2).
    setDefaultParams(settings);
    EXPECT_EQ(settings.outputFormat, 0);
    EXPECT_EQ(settings.bitrateMode, 0);
    EXPECT_EQ(settings.preset, 3);
    EXPECT_EQ(settings.audioBitrateIndex, 0);
    // The Auto item is compared with the localised string, so these checks follow appStrings
    // instead of a fixed word.
    EXPECT_EQ(settings.audioBitrateText, appStrings.Main.Auto);
    EXPECT_EQ(settings.audioSamplingIndex, 0);
    EXPECT_EQ(settings.audioSamplingText, appStrings.Main.Auto);
    EXPECT_EQ(settings.audioChannelsIndex, 0);
    EXPECT_EQ(settings.audioVolume, 100);
    EXPECT_EQ(settings.audioTrack, 0);
    EXPECT_EQ(settings.timeStart, TimeSetting{});
    EXPECT_EQ(settings.timeEnd, TimeSetting{});
}

QString normalised(const QByteArray &bytes) {
    // Drops carriage returns so expected text can be written with "\n", whatever line ending
    // saveProfile writes.
    return QString::fromUtf8(bytes).remove(QLatin1Char('\r'));
}

TEST(ProfileSave, NewFileHoldsEveryKeyInOrder) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.ini"));
    EncoderSettings s = currentSettings();
    // No selection is written as the number -1, as the AudioChannels line below expects.
    s.audioChannelsIndex = -1;
    s.opusBitrate = 96;
    s.flacCompressionLevel = 7;
    s.aacBitrate = 160;
    s.vorbisQuality = 3;
    ASSERT_TRUE(saveProfile(file, s));
    // Comparing std::string lets gtest print both texts in full on failure. The expected layout
    // has three sections with a blank line between them, writes booleans as 1 or 0, and writes
    // SimultaneousConversions even when it is 0.
    EXPECT_EQ(
        normalised(testsupport::readAll(file)).toStdString(),
        QStringLiteral(
            "[MAIN]\nAppName=Sondrik\nAppVer=1.0\n\n"
            "[AUDIO]\nOutputFormat=WAV\nAudioBitrate=128\nAudioBitrateMode=1\nLamePreset=5\n"
            "AudioSampling=44100\nAudioChannels=-1\nVolume=150\nOpusBitrate=96\nFlacCompressionLevel=7\n"
            "AacBitrate=160\nVorbisQuality=3\n\n"
            "[ADDITIONAL]\nTimeStart=1\nTimeStartH=1\nTimeStartM=2\nTimeStartS=3\nTimeStartMs=4\n"
            "TimeEnd=1\nTimeEndH=5\nTimeEndM=6\nTimeEndS=7\nTimeEndMs=8\nSimultaneousConversions=0\n")
            .toStdString());
}

TEST(ProfileSave, AutoTextsAreStoredAsEmptyAndZero) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("auto.ini"));
    // The default sampling text is the Auto item, which the save stores as "0".
    EncoderSettings s = defaultEncoderSettings();
    // With the blanks trimmed, " 96 " is stored as the number 96.
    s.audioBitrateText = QStringLiteral(" 96 "); // trimmed when it is a number
    ASSERT_TRUE(saveProfile(file, s));
    // "?" is returned only if a key is missing, so it tells a missing key apart from an empty
    // value.
    const IniFile ini(file);
    EXPECT_EQ(ini.readString(QStringLiteral("AUDIO"), QStringLiteral("AudioBitrate"), QStringLiteral("?")),
              QStringLiteral("96"));
    EXPECT_EQ(ini.readString(QStringLiteral("AUDIO"), QStringLiteral("AudioSampling"), QStringLiteral("?")),
              QStringLiteral("0"));
    // Format 0 is written by name, as MP3.
    EXPECT_EQ(ini.readString(QStringLiteral("AUDIO"), QStringLiteral("OutputFormat"), QStringLiteral("?")),
              QStringLiteral("MP3"));

    // The Auto bitrate text is stored as an empty value, not the word. Sampling stores Auto as "0"
    // instead, so the two keys differ.
    s.audioBitrateText = appStrings.Main.Auto;
    ASSERT_TRUE(saveProfile(file, s));
    EXPECT_EQ(IniFile(file).readString(QStringLiteral("AUDIO"), QStringLiteral("AudioBitrate"),
                                       QStringLiteral("?")),
              QString());
}

TEST(ProfileSave, RoundTrips) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rt.ini"));
    EncoderSettings chosen = currentSettings();
    chosen.audioTrack = 0; // not stored; the loaded record keeps its own
    // 7 lies inside 1..16, so the load keeps it instead of turning it into Auto.
    chosen.simultaneousConversions = 7;
    // The Opus record gives every per-format key a value unlike chosen's, and picks the last
    // channel item, so each of those keys is saved and read back with a value of its own.
    EncoderSettings opus = chosen;
    opus.outputFormat = EncoderItems::OutputFormatOpus;
    opus.opusBitrate = 48;
    opus.flacCompressionLevel = 0;
    opus.aacBitrate = 64;
    opus.vorbisQuality = 9;
    opus.audioChannelsIndex = EncoderItems::ChannelsSameAsSource;
    opus.audioChannelsText = EncoderItems::cbAudioChannels().at(EncoderItems::ChannelsSameAsSource);
    EncoderSettings vorbis = defaultEncoderSettings();
    vorbis.outputFormat = EncoderItems::OutputFormatVorbis;
    // The same file is overwritten for each record. Loading starts from currentSettings() each
    // time, so a field missing from the file keeps that value and fails the comparison wherever it
    // differs from s.
    for (const EncoderSettings &s : {defaultEncoderSettings(), chosen, opus, vorbis}) {
        // Labels a failure with the format number, since the loop body is shared by all four
        // records.
        SCOPED_TRACE(s.outputFormat);
        ASSERT_TRUE(saveProfile(file, s));
        EncoderSettings loaded = currentSettings();
        // Set to match the record because loadProfile leaves audioTrack as it finds it.
        loaded.audioTrack = 0;
        ASSERT_TRUE(loadProfile(file, loaded));
        EXPECT_EQ(loaded, s);
    }
}

// Profiles written before the other formats existed (kept as fixtures, byte for byte as that program
// wrote them) load with the same MP3/WAV choices, and the new choices at their defaults.
TEST(ProfileLoad, ProfilesFromBeforeTheOtherFormats) {
    struct Case {
        const char *fixture;
        std::function<void(EncoderSettings &)> expect; // from the defaults
    };
    // Loads start from the defaults, so each expectation is built from the defaults too.
    const Case cases[] = {
        {"profiles/last-session-mp3-vbr.ini",
         [](EncoderSettings &s) {
             s.bitrateMode = 2;
             s.preset = 1;
             // Index 8 is the "44100" item, the same pairing currentSettings() sets by hand.
             setSampling(s, 8);
             s.audioChannelsIndex = 1;
             s.audioChannelsText = QStringLiteral("1 - Mono");
             s.audioVolume = 120;
             s.simultaneousConversions = 2;
         }},
        {"profiles/voice-wav.ini",
         [](EncoderSettings &s) {
             s.outputFormat = EncoderItems::OutputFormatWAV;
             // Index 14 is the "192" item, as the BitrateItem load case shows.
             setBitrate(s, 14);
             setSampling(s, 5);
             s.audioChannelsIndex = 2;
             s.audioChannelsText = QStringLiteral("2 - Stereo");
             s.timeStart = {true, 0, 0, 5, 0};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        EncoderSettings loaded = defaultEncoderSettings();
        ASSERT_TRUE(loadProfile(testsupport::fixturePath(QString::fromLatin1(c.fixture)), loaded));
        EncoderSettings expected = defaultEncoderSettings();
        c.expect(expected);
        EXPECT_EQ(loaded, expected);
        // Named checks point a failure straight at the per-format fields that the whole-record
        // comparison also covers.
        EXPECT_EQ(loaded.opusBitrate, EncoderItems::DefaultOpusBitrate);
        EXPECT_EQ(loaded.vorbisQuality, EncoderItems::DefaultVorbisQuality);
    }
}

// Profiles from before the setting have no key: loading one gives Auto, whatever was chosen before.
TEST(ProfileLoad, ProfileWithoutJobCountMeansAuto) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.ini"));
    ASSERT_TRUE(testsupport::writeAll(file, "[AUDIO]\r\nVolume=80\r\n[ADDITIONAL]\r\nTimeStart=0\r\n"));
    EncoderSettings settings = currentSettings();
    // 6 is a valid count, so only a load that resets the missing key to 0 passes. Other missing
    // keys, like those in EmptyFileKeepsEverything, keep their value instead.
    settings.simultaneousConversions = 6;
    ASSERT_TRUE(loadProfile(file, settings));
    EXPECT_EQ(settings.simultaneousConversions, 0);
    // Shows that the file was read at all, so the 0 above comes from the missing key.
    EXPECT_EQ(settings.audioVolume, 80);
}

TEST(ProfileSave, KeepsHandWrittenLines) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("named.ini"));
    // Holds a comment line, mixed-case section and key names, a value with brackets and commas, an
    // unknown key and an unknown section, all of which the save must keep.
    ASSERT_TRUE(testsupport::writeAll(file,
                                      "; my voice profile\r\n[Main]\r\nDisplayName=Voice[clf=128,000,000]\r\n"
                                      "[audio]\r\nvolume=80\r\nNote=keep me\r\n[Extra]\r\nx=1\r\n"));
    ASSERT_TRUE(saveProfile(file, defaultEncoderSettings()));
    const QString text = normalised(testsupport::readAll(file));
    // The text before the AUDIO section stays first and unchanged once carriage returns are
    // dropped.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("; my voice profile\n[Main]\nDisplayName=Voice[clf=128,000,000]\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Note=keep me\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Extra]\nx=1\n"))) << text.toStdString();
    const IniFile ini(file);
    // The lower-case audio section is found as AUDIO, and its volume=80 is replaced by the default
    // 100.
    EXPECT_EQ(ini.readInteger(QStringLiteral("AUDIO"), QStringLiteral("Volume"), -1), 100);
    // Exactly one volume key in any case, so the save rewrote the existing line instead of adding
    // a second one.
    EXPECT_EQ(ini.keys(QStringLiteral("AUDIO")).filter(QStringLiteral("volume"), Qt::CaseInsensitive).size(),
              1);
}

TEST(ProfileSave, FailureLeavesNothingBehind) {
    QTemporaryDir dir;
    // Fails when the parent folders do not exist.
    EXPECT_FALSE(saveProfile(dir.filePath(QStringLiteral("missing/dir/p.ini")), defaultEncoderSettings()));
    // A folder where the file should be is not replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Fails, and the check after it shows the folder is still a folder, so the save did not remove
    // it to put a file in its place.
    EXPECT_FALSE(saveProfile(folder, defaultEncoderSettings()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
