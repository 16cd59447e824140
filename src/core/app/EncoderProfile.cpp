/*
 * Maps encoder profiles, INI files read and written through IniFile, to and from the
 * EncoderSettings record, and manages the profiles folder behind the main window's profile
 * selector. Loading checks each key against the control item lists and ranges and falls back key
 * by key, so a damaged or older profile still loads. Saving first loads any existing file, so keys
 * it does not write survive. The selector shows two fixed items before the profiles, so
 * getProfiles, profileSelectorItems, resolveSelectedProfile and profileSelectorIndex all share an
 * offset of 2 and must be given the same list in the same order.
 */
#include "app/EncoderProfile.h"

#include "app/ProfileDisplayName.h"
#include "lang/AppStrings.h"
#include "util/FileUtils.h"
#include "util/IniFile.h"
#include "util/JobCount.h"
#include "util/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Section names: MAIN holds the program name, version and an optional DisplayName; AUDIO holds the
// format choices; ADDITIONAL holds the time range and the number of simultaneous conversions.
const QString kMain = QStringLiteral("MAIN");
const QString kAudio = QStringLiteral("AUDIO");
const QString kAdditional = QStringLiteral("ADDITIONAL");
const QString kSimultaneousConversions = QStringLiteral("SimultaneousConversions");

// An index out of range, such as the -1 that loadProfile uses for no channel selection, gives an
// empty text instead of failing.
QString itemText(const QStringList &items, int index) {
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

// A number text selects the item that reads exactly so; anything else, or a number that is not an
// item, selects Auto.
void selectNumberItem(const QString &value, const QStringList &items, int &index, QString &text) {
    // Starts on item 0 and moves only for a match past it. With items Auto, 128, 192, the value
    // "192" gives index 2 and text "192", while "200", "abc" or an empty value give index 0. The
    // text always comes from the list, so `items` must not be empty.
    index = 0;
    if (isIntegerText(value)) {
        const qsizetype found = items.indexOf(value);
        if (found > 0)
            index = int(found);
    }
    text = items.at(index);
}

// The box's text as a profile stores it: the trimmed number, or `autoValue` for anything else.
QString numberOrAuto(const QString &text, const QString &autoValue) {
    // saveProfile passes an empty text as the bitrate's Auto and "0" as the sampling rate's, so
    // the stored Auto value differs from key to key.
    const QString trimmed = text.trimmed();
    return isIntegerText(trimmed) ? trimmed : autoValue;
}

// The key is the name itself for the on/off switch and the name plus H, M, S or Ms for each part,
// matching writeTime; a missing key keeps the current field value.
void readTime(const IniFile &ini, const QString &name, TimeSetting &time) {
    time.enabled = ini.readBool(kAdditional, name, time.enabled);
    // The up-downs hold their values within their ranges.
    time.hours = std::clamp(ini.readInteger(kAdditional, name + QLatin1Char('H'), time.hours), 0,
                            EncoderItems::MaxHours);
    time.minutes = std::clamp(ini.readInteger(kAdditional, name + QLatin1Char('M'), time.minutes), 0,
                              EncoderItems::MaxMinutes);
    time.seconds = std::clamp(ini.readInteger(kAdditional, name + QLatin1Char('S'), time.seconds), 0,
                              EncoderItems::MaxSeconds);
    time.milliseconds =
        std::clamp(ini.readInteger(kAdditional, name + QLatin1String("Ms"), time.milliseconds), 0,
                   EncoderItems::MaxMilliseconds);
}

void writeTime(IniFile &ini, const QString &name, const TimeSetting &time) {
    ini.writeBool(kAdditional, name, time.enabled);
    ini.writeInteger(kAdditional, name + QLatin1Char('H'), time.hours);
    ini.writeInteger(kAdditional, name + QLatin1Char('M'), time.minutes);
    ini.writeInteger(kAdditional, name + QLatin1Char('S'), time.seconds);
    ini.writeInteger(kAdditional, name + QLatin1String("Ms"), time.milliseconds);
}

} // namespace

void setDefaultParams(EncoderSettings &settings) {
    settings = defaultEncoderSettings();
}

bool loadProfile(const QString &fileName, EncoderSettings &settings) {
    // Checked before loading, so a missing file returns false with nothing changed.
    if (!fileExists(fileName))
        return false;
    // A profile that cannot be read (a FIFO, a huge file) leaves the settings as they are.
    IniFile ini;
    if (!ini.load(fileName))
        return false;
    EncoderSettings &s = settings;

    // A format this program does not know is MP3, as every unknown value always was.
    const int format = outputFormatFromName(
        ini.readString(kAudio, QStringLiteral("OutputFormat"), outputFormatName(s.outputFormat)));
    // outputFormatFromName gives a negative value for a name it does not know. The fallback passed
    // to readString is the current format's name, so a missing key keeps the current format.
    s.outputFormat = format >= 0 ? format : EncoderItems::OutputFormatMP3;

    selectNumberItem(ini.readString(kAudio, QStringLiteral("AudioBitrate"), s.audioBitrateText),
                     EncoderItems::cbAudioBitrate(), s.audioBitrateIndex, s.audioBitrateText);

    const int mode = ini.readInteger(kAudio, QStringLiteral("AudioBitrateMode"), s.bitrateMode);
    // An out-of-range mode falls back to 2, the value that -mode=vbr also selects.
    s.bitrateMode = mode >= 0 && mode < EncoderItems::cbBitrateMode().size() ? mode : 2;

    // A preset outside the list falls back to EncoderItems::DefaultPreset, not to the value the
    // settings held.
    const int preset = ini.readInteger(kAudio, QStringLiteral("LamePreset"), s.preset);
    s.preset =
        preset >= 0 && preset < EncoderItems::cbPresets().size() ? preset : EncoderItems::DefaultPreset;

    selectNumberItem(ini.readString(kAudio, QStringLiteral("AudioSampling"), s.audioSamplingText),
                     EncoderItems::cbAudioSampling(), s.audioSamplingIndex, s.audioSamplingText);

    // A value the box does not have leaves it without a selection.
    const QStringList channels = EncoderItems::cbAudioChannels();
    const int channel = ini.readInteger(kAudio, QStringLiteral("AudioChannels"), s.audioChannelsIndex);
    // -1 leaves the channel box without a selection, and itemText then gives an empty text.
    s.audioChannelsIndex = channel >= 0 && channel < channels.size() ? channel : -1;
    s.audioChannelsText = itemText(channels, s.audioChannelsIndex);

    // Clamped rather than rejected: a stored volume above the limit loads as
    // EncoderItems::MaxVolume.
    s.audioVolume = std::clamp(ini.readInteger(kAudio, QStringLiteral("Volume"), s.audioVolume), 0,
                               EncoderItems::MaxVolume);

    // The other formats' choices; profiles written before them keep what the settings hold.
    s.opusBitrate = ini.readInteger(kAudio, QStringLiteral("OpusBitrate"), s.opusBitrate);
    s.flacCompressionLevel =
        ini.readInteger(kAudio, QStringLiteral("FlacCompressionLevel"), s.flacCompressionLevel);
    s.aacBitrate = ini.readInteger(kAudio, QStringLiteral("AacBitrate"), s.aacBitrate);
    s.vorbisQuality = ini.readInteger(kAudio, QStringLiteral("VorbisQuality"), s.vorbisQuality);
    // The four format values above are read unchecked and bounded only by this call, so it must
    // stay after them.
    clampFormatValues(s);

    readTime(ini, QStringLiteral("TimeStart"), s.timeStart);
    readTime(ini, QStringLiteral("TimeEnd"), s.timeEnd);
    // Profiles older than the setting have no key: they mean Auto, as every batch then did.
    s.simultaneousConversions =
        jobCountSetting(ini.readInteger(kAdditional, kSimultaneousConversions, JobCount::Auto));
    return true;
}

bool saveProfile(const QString &fileName, const EncoderSettings &settings) {
    // A file that does not exist makes load fail and leaves the IniFile empty, and the save goes
    // on; only an existing file that fails to load stops it.
    IniFile ini;
    // An existing file we cannot read would lose its other lines on rewrite.
    if (!ini.load(fileName) && QFileInfo::exists(fileName))
        return false;
    const EncoderSettings &s = settings;

    // Both MAIN keys are rewritten on every save; any other MAIN key, such as DisplayName, stays
    // as loaded.
    ini.writeString(kMain, QStringLiteral("AppName"), QStringLiteral("Sondrik"));
    ini.writeString(kMain, QStringLiteral("AppVer"), QStringLiteral("1.0"));

    ini.writeString(kAudio, QStringLiteral("OutputFormat"), outputFormatName(s.outputFormat));
    // An Auto bitrate is stored as an empty string, which selectNumberItem reads back as item 0.
    ini.writeString(kAudio, QStringLiteral("AudioBitrate"), numberOrAuto(s.audioBitrateText, QString()));
    ini.writeInteger(kAudio, QStringLiteral("AudioBitrateMode"), s.bitrateMode);
    ini.writeInteger(kAudio, QStringLiteral("LamePreset"), s.preset);
    ini.writeString(kAudio, QStringLiteral("AudioSampling"),
                    numberOrAuto(s.audioSamplingText, QStringLiteral("0")));
    ini.writeInteger(kAudio, QStringLiteral("AudioChannels"), s.audioChannelsIndex);
    ini.writeInteger(kAudio, QStringLiteral("Volume"), s.audioVolume);
    ini.writeInteger(kAudio, QStringLiteral("OpusBitrate"), s.opusBitrate);
    ini.writeInteger(kAudio, QStringLiteral("FlacCompressionLevel"), s.flacCompressionLevel);
    ini.writeInteger(kAudio, QStringLiteral("AacBitrate"), s.aacBitrate);
    ini.writeInteger(kAudio, QStringLiteral("VorbisQuality"), s.vorbisQuality);

    writeTime(ini, QStringLiteral("TimeStart"), s.timeStart);
    writeTime(ini, QStringLiteral("TimeEnd"), s.timeEnd);
    // The same jobCountSetting call that maps the value on loading maps it before it is written.
    ini.writeInteger(kAdditional, kSimultaneousConversions, jobCountSetting(s.simultaneousConversions));
    return ini.save(fileName);
}

void addProfileEntry(QList<ProfileInfo> &infos, const QString &fileName) {
    if (!fileExists(fileName))
        return;
    const QFileInfo info(fileName);
    ProfileInfo entry;
    entry.shortFileName = info.fileName();
    // The file is read a second time, only for this key.
    entry.displayName = IniFile(fileName).readString(kMain, QStringLiteral("DisplayName"), QString());
    if (entry.displayName.isEmpty())
        entry.displayName = info.completeBaseName();
    infos.append(entry);
}

QList<ProfileInfo> getProfiles(const QString &profilesDir, const QString &lastProfileFile) {
    QList<ProfileInfo> infos;
    if (!dirExists(profilesDir))
        return infos;
    QStringList paths;
    findFiles(QStringLiteral("*.ini"), profilesDir, &paths, nullptr, 0);
    // Letter case ignored; names differing only in case keep a fixed order.
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        // "a.ini" and "A.ini" compare equal without case, so the case-sensitive order decides, and
        // "A.ini" comes first because upper-case letters sort before lower-case ones.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &path : paths) {
        // The comparison is exact, letter case included, so the last-session file must be spelled
        // as findFiles returns it to be left out.
        if (path != lastProfileFile)
            addProfileEntry(infos, path);
    }
    return infos;
}

int installShippedProfiles(const QString &profilesDir, const QString &shippedDir) {
    // Both paths are made absolute and cleaned, so "profiles/" and "./profiles" name the same
    // folder.
    const QString target = QDir::cleanPath(QFileInfo(profilesDir).absoluteFilePath());
    const QString source = QDir::cleanPath(QFileInfo(shippedDir).absoluteFilePath());
    // Returns 0 with nothing created when anything already exists at the target path, file or
    // folder, so an existing profiles folder is never filled again.
    if (profilesDir.isEmpty() || !dirExists(shippedDir) || target == source || QFileInfo::exists(target))
        return 0;
    QStringList files;
    findFiles(QStringLiteral("*.ini"), shippedDir, &files, nullptr, 0);
    // With no shipped profiles the folder is not created, so the next start tries again.
    if (files.isEmpty() || !QDir().mkpath(target))
        return 0;
    int copied = 0;
    for (const QString &file : files) {
        // A file that fails to copy is skipped and not counted; the others still copy.
        if (QFile::copy(file, target + QLatin1Char('/') + QFileInfo(file).fileName()))
            ++copied;
    }
    return copied;
}

QStringList profileSelectorItems(const QList<ProfileInfo> &infos) {
    // Items 0 and 1 are fixed, so profile i of the list shows as item i + 2.
    QStringList items = {appStrings.Main.cbProfile_TheLastSessionSettings,
                         appStrings.Main.cbProfile_DefaultSettings};
    for (const ProfileInfo &info : infos)
        items << expandDisplayNameEscapes(info.displayName);
    return items;
}

SelectedProfile resolveSelectedProfile(int index, const QList<ProfileInfo> &infos, const QString &profilesDir,
                                       const QString &lastProfileFile) {
    SelectedProfile result;
    // With two profiles, index 3 gives the second one and index 5 gives the first. A negative
    // index, or any index from 2 up with no profiles, leaves kind Nothing and fileName empty.
    if (index == 0) {
        result.kind = SelectedProfile::LastSession;
        result.fileName = lastProfileFile;
    } else if (index == 1) {
        result.kind = SelectedProfile::Defaults;
    } else if (index >= 2 && !infos.isEmpty()) {
        // An item past the list (the selector and the list out of step) loads the first profile.
        const qsizetype entry = index - 2 < infos.size() ? index - 2 : 0;
        result.kind = SelectedProfile::File;
        result.fileName = profilesDir + QLatin1Char('/') + infos.at(entry).shortFileName;
    }
    return result;
}

bool isInProfilesDir(const QString &fileName, const QString &profilesDir) {
    // Compares the file's folder, not the file, with the profiles folder itself, so a file in a
    // subfolder gives false.
    const QString fileDir = QDir::cleanPath(QFileInfo(fileName).absolutePath());
    const QString profiles = QDir::cleanPath(QFileInfo(profilesDir).absoluteFilePath());
    return fileDir.compare(profiles, Qt::CaseInsensitive) == 0;
}

int profileSelectorIndex(const QList<ProfileInfo> &infos, const QString &shortFileName) {
    // Gives the list index plus 2, or 0 (the last-session item) when no profile matches.
    for (qsizetype i = 0; i < infos.size(); ++i) {
        if (infos.at(i).shortFileName.compare(shortFileName, Qt::CaseInsensitive) == 0)
            return int(i + 2);
    }
    return 0;
}
