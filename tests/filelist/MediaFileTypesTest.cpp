/*
 * Checks the extension rules that decide which files the list accepts, with the "any media file"
 * option off and on, the full media extension table and the patterns built from it for a file
 * dialog.
 */
#include "filelist/MediaFileTypes.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

struct AcceptCase {
    const char *name;
    bool mp4Only;  // accepted with the "any media file" option off
    bool anyMedia; // accepted with it on
};

// Only the text after the last dot of the final path segment counts, case-insensitively.
const AcceptCase kAcceptCases[] = {
    {"song.M4A", true, true},
    {"song.m4a", true, true},
    {"book.m4b", true, true},
    {"/music/a.Mp4", true, true},
    {"raw.aac", true, true},
    {"song.mp3", false, true},
    {"film.DVR-MS", false, true},
    {"film.true-hd", false, true},
    {"clip.mp4v", false, true},
    {"last.tta", false, true},
    {"first.webm", false, true},
    {"noext", false, false},
    {"trailingdot.", false, false},
    {"list.lst", false, false},
    {"double.m4a.txt", false, false},
    {"double.txt.m4a", true, true},
    {"dir.m4a/file", false, false}, // a dot in the directory is no extension
    {"dir.m4a/", false, false},
    {".m4a", true, true},        // a name that is all extension
    {"song.m4a ", false, false}, // no trimming
    {"", false, false},
};

} // namespace

TEST(MediaFileTypes, AcceptanceRulesFollowTheOption) {
    for (const AcceptCase &c : kAcceptCases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(isAcceptedFile(name, false), c.mp4Only) << c.name;
        EXPECT_EQ(isAcceptedFile(name, true), c.anyMedia) << c.name;
        EXPECT_EQ(isMediaFileExt(name), c.anyMedia) << c.name;
    }
}

TEST(MediaFileTypes, MediaExtensionTableIsComplete) {
    const QStringList &all = mediaFileExtensions();
    // 71 entries and a set of 71 prove the table has no duplicates; every MP4-family extension
    // must be in it.
    ASSERT_EQ(all.size(), 71);
    EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), 71);
    EXPECT_EQ(all.first(), QStringLiteral("WEBM"));
    EXPECT_EQ(all.last(), QStringLiteral("TTA"));
    for (const QString &ext : mp4FamilyExtensions())
        EXPECT_TRUE(all.contains(ext)) << ext.toStdString();
}

TEST(MediaFileTypes, DialogFilterListsPatternsInOrder) {
    EXPECT_EQ(mediaFileDialogFilter(QStringLiteral("MP4/M4A/M4B/AAC files"), false),
              QStringLiteral("MP4/M4A/M4B/AAC files (*.mp4 *.m4a *.m4b *.aac)"));
    const QStringList all = mediaFilePatterns(true);
    ASSERT_EQ(all.size(), 71);
    EXPECT_EQ(all.first(), QStringLiteral("*.webm"));
    // Patterns are the table's extensions in lower case, in table order, so entry 33 matches the
    // table's position too.
    EXPECT_EQ(all.at(33), QStringLiteral("*.dvr-ms"));
    EXPECT_EQ(all.last(), QStringLiteral("*.tta"));
}
