#include "probe/VideoFileInfo.h"

#include <gtest/gtest.h>

TEST(VideoFileInfo, ClearEmptiesEveryFieldAndSlot) {
    TVideoFileInfo info;
    info.FileName = QStringLiteral("/music/a.m4a");
    info.FileSize = 5;
    info.Seconds = 7;
    info.Duration = 7000.0;
    info.DurationStr = QStringLiteral("00:00:07.00");
    info.Format = QStringLiteral("MPEG-4");
    info.NumberOfAudioStreams = 60;
    info.NumberOfVideoStreams = 12;
    info.NumberOfDataStreams = 3;
    info.StreamsStr[MaxStreamLines - 1] = {true, QStringLiteral("Stream #0:63")};
    info.VideoStreams[MaxVideoStreams - 1].Exists = true;
    info.VideoStreams[MaxVideoStreams - 1].FPS = 25.0;
    info.AudioStreams[MaxAudioStreams - 1].Exists = true;
    info.AudioStreams[MaxAudioStreams - 1].Language = QStringLiteral("English");

    ClearVideoFileInfo(info);

    EXPECT_TRUE(info.FileName.isEmpty());
    EXPECT_EQ(info.FileSize, 0u);
    EXPECT_EQ(info.Seconds, 0u);
    EXPECT_EQ(info.Duration, 0.0);
    EXPECT_TRUE(info.DurationStr.isEmpty());
    EXPECT_TRUE(info.Format.isEmpty());
    EXPECT_EQ(info.NumberOfAudioStreams, 0);
    EXPECT_EQ(info.NumberOfVideoStreams, 0);
    EXPECT_EQ(info.NumberOfDataStreams, 0);
    for (const auto &s : info.StreamsStr) {
        EXPECT_FALSE(s.StreamExists);
        EXPECT_TRUE(s.Str1.isEmpty());
    }
    for (const auto &v : info.VideoStreams) {
        EXPECT_FALSE(v.Exists);
        EXPECT_EQ(v.FPS, 0.0);
    }
    for (const auto &a : info.AudioStreams) {
        EXPECT_FALSE(a.Exists);
        EXPECT_TRUE(a.Language.isEmpty());
    }
}
