// Entries of the audio-track box: codec, bitrate, channels and language of each audio stream.
#include "probe/AudioTrackList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a stream with exists set and only the fields an entry shows. The channel count is cast to
// uint8_t, so callers keep it within 0 to 255. The texts are read as UTF-8, so a language such as
// Français arrives intact.
AudioStreamInfo stream(const char *codec, int bitrate, int channels, const char *language) {
    AudioStreamInfo a;
    a.exists = true;
    a.codec = QString::fromUtf8(codec);
    a.bitrate = bitrate;
    a.channels = uint8_t(channels);
    a.language = QString::fromUtf8(language);
    return a;
}

TEST(AudioTrackList, EntryNamesCodecBitrateChannelsAndLanguage) {
    struct Case {
        const char *name;
        AudioStreamInfo stream;
        const char *expected;
    };
    // The cases pin the entry format. A bitrate of 0 drops the kbit/s part, but 100 keeps it. An
    // empty language reads (undefined), and the codec text MPEG Audio (MP3) is shown as MP3.
    const Case cases[] = {
        {"usual", stream("AAC", 128, 2, ""), "1: AAC - 128 kbit/s - Channels: 2 - Language: (undefined)"},
        {"unknown bitrate", stream("AAC", 0, 1, "English"), "1: AAC - Channels: 1 - Language: English"},
        {"320 stays", stream("AC-3", 320, 6, "de"), "1: AC-3 - 320 kbit/s - Channels: 6 - Language: de"},
        {"mp3 named as such", stream("MPEG Audio (MP3)", 192, 2, ""),
         "1: MP3 - 192 kbit/s - Channels: 2 - Language: (undefined)"},
        {"100 is no unknown bitrate", stream("AAC", 100, 2, ""),
         "1: AAC - 100 kbit/s - Channels: 2 - Language: (undefined)"},
        {"non-ASCII language", stream("Opus", 96, 2, "Français"),
         "1: Opus - 96 kbit/s - Channels: 2 - Language: Français"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(audioTrackEntry(1, c.stream), QString::fromUtf8(c.expected));
    }
}

TEST(AudioTrackList, OneEntryPerDescribedStreamNeverPastTheRecord) {
    VideoFileInfo info;
    // A default record, with a count of zero, gives no entries at all.
    EXPECT_TRUE(audioTrackEntries(info).isEmpty());

    info.numberOfAudioStreams = 2;
    info.audioStreams[0] = stream("AAC", 128, 2, "");
    info.audioStreams[1] = stream("AAC", 96, 1, "");
    EXPECT_EQ(audioTrackEntries(info),
              (QStringList{QStringLiteral("1: AAC - 128 kbit/s - Channels: 2 - Language: (undefined)"),
                           QStringLiteral("2: AAC - 96 kbit/s - Channels: 1 - Language: (undefined)")}));

    // A count above the described streams lists only those.
    info.numberOfAudioStreams = 200;
    // Only two slots are filled, yet the count of 200 yields MaxAudioStreams entries, default
    // slots included. The 48: prefix on the last entry, with numbering from 1, ties that limit to
    // 48.
    const QStringList many = audioTrackEntries(info);
    ASSERT_EQ(many.size(), MaxAudioStreams);
    EXPECT_TRUE(many.last().startsWith(QStringLiteral("48: ")));
}

} // namespace
