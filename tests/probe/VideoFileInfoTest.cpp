/*
 * Checks that clearVideoFileInfo returns a filled record to its defaults: the scalar fields, the
 * three stream counts, and every slot of the stream-line, video and audio arrays. The last slot of
 * each array is filled beforehand, and each loop below checks all slots. A clear that handled only
 * part of an array would therefore leave that last slot set and fail.
 */
#include "probe/VideoFileInfo.h"

#include <gtest/gtest.h>

TEST(VideoFileInfo, ClearEmptiesEveryFieldAndSlot) {
    VideoFileInfo info;
    info.fileName = QStringLiteral("/music/a.m4a");
    info.fileSize = 5;
    info.seconds = 7;
    info.duration = 7000.0;
    info.durationStr = QStringLiteral("00:00:07.00");
    info.format = QStringLiteral("MPEG-4");
    info.numberOfAudioStreams = 60;
    info.numberOfVideoStreams = 12;
    info.numberOfDataStreams = 3;
    // Index MaxStreamLines - 1 is the last slot of the stream-line array, so a clear that stops
    // short of the end leaves it filled and fails here.
    info.streamsStr[MaxStreamLines - 1] = {true, QStringLiteral("Stream #0:63")};
    info.videoStreams[MaxVideoStreams - 1].exists = true;
    info.videoStreams[MaxVideoStreams - 1].fps = 25.0;
    info.audioStreams[MaxAudioStreams - 1].exists = true;
    info.audioStreams[MaxAudioStreams - 1].language = QStringLiteral("English");

    clearVideoFileInfo(info);

    EXPECT_TRUE(info.fileName.isEmpty());
    EXPECT_EQ(info.fileSize, 0u);
    EXPECT_EQ(info.seconds, 0u);
    EXPECT_EQ(info.duration, 0.0);
    EXPECT_TRUE(info.durationStr.isEmpty());
    EXPECT_TRUE(info.format.isEmpty());
    EXPECT_EQ(info.numberOfAudioStreams, 0);
    EXPECT_EQ(info.numberOfVideoStreams, 0);
    EXPECT_EQ(info.numberOfDataStreams, 0);
    for (const auto &s : info.streamsStr) {
        EXPECT_FALSE(s.streamExists);
        EXPECT_TRUE(s.str1.isEmpty());
    }
    for (const auto &v : info.videoStreams) {
        EXPECT_FALSE(v.exists);
        EXPECT_EQ(v.fps, 0.0);
    }
    for (const auto &a : info.audioStreams) {
        EXPECT_FALSE(a.exists);
        EXPECT_TRUE(a.language.isEmpty());
    }
}
