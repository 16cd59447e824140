/*
 * Tests the profile list built from a folder of .ini files: which files are listed, how names are
 * shown, how selector indexes map back to profiles, and how the profiles folder is recognised. The
 * selector always starts with the last-session and default items, so profile i sits at index i +
 * 2. The last test checks the profiles shipped with the program: how they are installed into a
 * user folder, how -profile=NAME finds them, and what they load.
 */
#include "app/EncoderProfile.h"

#include "app/RunParams.h"
#include "engine/EncoderSettings.h"
#include "lang/AppStrings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ProfileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_profiles = m_dir.filePath(QStringLiteral("profiles"));
        m_last = m_profiles + QStringLiteral("/__Last.ini");
        ASSERT_TRUE(QDir().mkpath(m_profiles + QStringLiteral("/sub")));
        ASSERT_TRUE(QDir().mkpath(m_profiles + QStringLiteral("/folder.ini")));
        write(QStringLiteral("b.ini"), "[MAIN]\nDisplayName=Fast MP3\\n\\tlow quality [clb=255,224,192]\n");
        // The section and key are written in lower case, and the display name is still read.
        write(QStringLiteral("A.INI"), "[main]\ndisplayname=Voice[clf=128,000,000]\n");
        // An empty display name falls back to the base name "e"; Z.x.ini has no MAIN section and
        // shows "Z.x".
        write(QStringLiteral("e.ini"), "[MAIN]\nDisplayName=\n");
        write(QStringLiteral("Z.x.ini"), "[AUDIO]\nVolume=100\n");
        write(QStringLiteral("__Last.ini"), "[MAIN]\nDisplayName=never listed\n");
        write(QStringLiteral("notes.txt"), "");
        write(QStringLiteral("sub/deep.ini"), "");
    }

    void write(const QString &name, const char *text) {
        ASSERT_TRUE(testsupport::writeAll(m_profiles + QLatin1Char('/') + name, QByteArray(text)));
    }

    QTemporaryDir m_dir;
    QString m_profiles;
    QString m_last;
};

TEST_F(ProfileListTest, ListsIniFilesSortedWithoutLastSession) {
    const QList<ProfileInfo> infos = getProfiles(m_profiles, m_last);
    // Sorted without regard to case (A, b, e, Z). The display names stay raw here, with escapes
    // still as written.
    const QList<ProfileInfo> expected = {
        {QStringLiteral("A.INI"), QStringLiteral("Voice[clf=128,000,000]")},
        {QStringLiteral("b.ini"), QStringLiteral("Fast MP3\\n\\tlow quality [clb=255,224,192]")},
        {QStringLiteral("e.ini"), QStringLiteral("e")},
        {QStringLiteral("Z.x.ini"), QStringLiteral("Z.x")},
    };
    EXPECT_EQ(infos, expected);

    // The escapes are expanded only in the selector texts, after the two built-in items.
    EXPECT_EQ(
        profileSelectorItems(infos),
        QStringList({appStrings.Main.cbProfile_TheLastSessionSettings,
                     appStrings.Main.cbProfile_DefaultSettings, QStringLiteral("Voice[clf=128,000,000]"),
                     QStringLiteral("Fast MP3\r\n\tlow quality [clb=255,224,192]"), QStringLiteral("e"),
                     QStringLiteral("Z.x")}));
}

TEST_F(ProfileListTest, LastSessionExcludedOnlyByExactPath) {
    // "__LAST.ini" differs from the real file only by case, so nothing is excluded and __Last.ini
    // is listed, first of five.
    const QList<ProfileInfo> infos = getProfiles(m_profiles, m_profiles + QStringLiteral("/__LAST.ini"));
    ASSERT_EQ(infos.size(), 5);
    EXPECT_EQ(infos.first().shortFileName, QStringLiteral("__Last.ini"));
}

TEST_F(ProfileListTest, MissingFolderGivesOnlyBuiltInItems) {
    const QList<ProfileInfo> infos = getProfiles(m_dir.filePath(QStringLiteral("none")), m_last);
    EXPECT_TRUE(infos.isEmpty());
    EXPECT_EQ(profileSelectorItems(infos).size(), 2);
    // An empty folder path also lists nothing.
    EXPECT_TRUE(getProfiles(QString(), m_last).isEmpty());
}

TEST_F(ProfileListTest, AddProfileNeedsAnExistingFile) {
    QList<ProfileInfo> infos;
    // Neither a missing file nor a folder ending in ".ini" is added.
    addProfileEntry(infos, m_profiles + QStringLiteral("/gone.ini"));
    addProfileEntry(infos, m_profiles + QStringLiteral("/folder.ini"));
    EXPECT_TRUE(infos.isEmpty());
    // A file from any folder is added under its short name, and with no display name inside it
    // shows its base name.
    addProfileEntry(infos, m_profiles + QStringLiteral("/sub/deep.ini"));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos.first(), (ProfileInfo{QStringLiteral("deep.ini"), QStringLiteral("deep")}));
}

TEST_F(ProfileListTest, SelectorItemsLeadToTheirProfiles) {
    const QList<ProfileInfo> infos = getProfiles(m_profiles, m_last);
    struct Row {
        int index;
        SelectedProfile::Kind kind;
        QString file;
    };
    const Row rows[] = {
        {-1, SelectedProfile::Nothing, QString()},
        {0, SelectedProfile::LastSession, m_last},
        {1, SelectedProfile::Defaults, QString()},
        {2, SelectedProfile::File, m_profiles + QStringLiteral("/A.INI")},
        {5, SelectedProfile::File, m_profiles + QStringLiteral("/Z.x.ini")},
        {6, SelectedProfile::File, m_profiles + QStringLiteral("/A.INI")}, // past the list: the first
    };
    for (const Row &row : rows) {
        const SelectedProfile s = resolveSelectedProfile(row.index, infos, m_profiles, m_last);
        EXPECT_EQ(s.kind, row.kind) << row.index;
        EXPECT_EQ(s.fileName, row.file) << row.index;
    }
    // Without profiles the two built-in items still work.
    EXPECT_EQ(resolveSelectedProfile(0, {}, m_profiles, m_last).kind, SelectedProfile::LastSession);
    EXPECT_EQ(resolveSelectedProfile(1, {}, m_profiles, m_last).kind, SelectedProfile::Defaults);
    // With no profiles, index 2 resolves to nothing instead of falling back.
    EXPECT_EQ(resolveSelectedProfile(2, {}, m_profiles, m_last).kind, SelectedProfile::Nothing);
}

TEST_F(ProfileListTest, SavingIntoProfilesFolderSelectsTheNewProfile) {
    const QString saved = m_profiles + QStringLiteral("/Podcast.ini");
    ASSERT_TRUE(saveProfile(saved, defaultEncoderSettings()));
    ASSERT_TRUE(isInProfilesDir(saved, m_profiles));
    const QList<ProfileInfo> infos = getProfiles(m_profiles, m_last);
    // The short name is matched without regard to case; the index returned is the list position
    // plus 2.
    const int index = profileSelectorIndex(infos, QStringLiteral("podcast.INI"));
    ASSERT_GE(index, 2);
    EXPECT_EQ(infos.at(index - 2).shortFileName, QStringLiteral("Podcast.ini"));
    // An unknown name gives 0, the last-session item.
    EXPECT_EQ(profileSelectorIndex(infos, QStringLiteral("other.ini")), 0);
}

TEST_F(ProfileListTest, ProfilesFolderComparedWithoutLetterCase) {
    // A trailing slash on the folder makes no difference; the letter case of the folder does not
    // matter either.
    EXPECT_TRUE(isInProfilesDir(m_profiles + QStringLiteral("/x.ini"), m_profiles + QLatin1Char('/')));
    EXPECT_TRUE(isInProfilesDir(m_dir.filePath(QStringLiteral("PROFILES/x.ini")), m_profiles));
    // Only files directly in the folder count, not those in a subfolder of it.
    EXPECT_FALSE(isInProfilesDir(m_profiles + QStringLiteral("/sub/x.ini"), m_profiles));
    EXPECT_FALSE(isInProfilesDir(m_dir.filePath(QStringLiteral("x.ini")), m_profiles));
}

} // namespace

// The profiles shipped with the program: copied into a user's profiles folder that does not exist
// yet, never over one that does; found by -profile=NAME before any copy exists; and each of them
// loads into the settings it is named for.
TEST(ShippedProfiles, InstalledOnceAndFoundByName) {
    QTemporaryDir dir;
    const QString shipped = QStringLiteral(SONDRIK_SOURCE_DIR "/resources/profiles");
    const QString user = dir.filePath(QStringLiteral("config/profiles"));

    // Before any copy exists, the name resolves to the shipped file.
    const ProfileArgument before = resolveProfileArgument(QStringLiteral("Podcast"), user, shipped);
    ASSERT_EQ(before.kind, ProfileArgument::File);
    EXPECT_EQ(before.fileName, shipped + QStringLiteral("/Podcast.ini"));

    // Three profiles are copied into the user folder, which did not exist yet.
    EXPECT_EQ(installShippedProfiles(user, shipped), 3);
    QStringList names;
    for (const ProfileInfo &info : getProfiles(user, user + QStringLiteral("/__Last.ini")))
        names << info.displayName;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Audiobook"), QStringLiteral("High quality V0"),
                                  QStringLiteral("Podcast")}));
    // The user's copy now comes first; a deleted one is not brought back.
    EXPECT_EQ(resolveProfileArgument(QStringLiteral("Podcast"), user, shipped).fileName,
              user + QStringLiteral("/Podcast.ini"));
    ASSERT_TRUE(QFile::remove(user + QStringLiteral("/Podcast.ini")));
    // The folder now exists, so nothing is copied again and the deleted profile stays gone.
    EXPECT_EQ(installShippedProfiles(user, shipped), 0);
    EXPECT_FALSE(QFileInfo::exists(user + QStringLiteral("/Podcast.ini")));
    // Portable: the profiles folder is the shipped one.
    EXPECT_EQ(installShippedProfiles(shipped, shipped), 0);

    const struct {
        const char *file;
        int bitrateMode;
        const char *bitrate;
        int preset;
        int channels;
    } cases[] = {
        {"Podcast.ini", 0, "64", -1, 1},
        {"Audiobook.ini", 2, nullptr, 8, 1},
        {"HighQualityV0.ini", 2, nullptr, 1, 0},
    };
    // A null bitrate or a negative preset means that value is not checked for this profile.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EncoderSettings s = defaultEncoderSettings();
        ASSERT_TRUE(loadProfile(shipped + QLatin1Char('/') + QLatin1String(c.file), s));
        EXPECT_EQ(s.outputFormat, EncoderItems::OutputFormatMP3);
        EXPECT_EQ(s.bitrateMode, c.bitrateMode);
        if (c.bitrate)
            EXPECT_EQ(s.audioBitrateText, QLatin1String(c.bitrate));
        if (c.preset >= 0)
            EXPECT_EQ(s.preset, c.preset);
        EXPECT_EQ(s.audioChannelsIndex, c.channels);
        EXPECT_EQ(s.audioVolume, 100);
    }
}
