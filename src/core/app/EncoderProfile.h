#pragma once
// Encoder profiles: small INI files holding the state of the encoder controls. They load into and
// save from the EncoderSettings record; the main window copies that record to and from its controls
// (and refreshes the enabled states afterwards).

#include "engine/EncoderSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

// The encoder defaults, with Auto in the current language. The window also puts cbAfterConversion
// back on its first item: that box is not part of the record.
void setDefaultParams(EncoderSettings &settings);

// Reads the "AUDIO" and "ADDITIONAL" keys over `settings`; a key that is missing or unusable keeps
// or falls back as the controls would. False, with `settings` untouched, when the file does not exist.
bool loadProfile(const QString &fileName, EncoderSettings &settings);

// Writes every key of a profile, creating the file if needed and keeping every other line of an
// existing one (a hand-written "DisplayName" survives). False when the file could not be written;
// an existing file is then unchanged.
bool saveProfile(const QString &fileName, const EncoderSettings &settings);

// One profile file of the profiles directory.
struct ProfileInfo {
    QString shortFileName; // file name with extension, no directory
    QString displayName;   // raw selector text, escapes not expanded
    bool operator==(const ProfileInfo &) const = default;
};

// Appends an entry for `fileName` when the file exists: its "DisplayName", or the file name without
// extension when that is missing or empty.
void addProfileEntry(QList<ProfileInfo> &infos, const QString &fileName);

// The "*.ini" files directly inside `profilesDir` except `lastProfileFile`, sorted by full path
// without regard to letter case. A missing folder gives none.
QList<ProfileInfo> getProfiles(const QString &profilesDir, const QString &lastProfileFile);

// A user's first start: the profiles folder does not exist yet, so the profiles shipped in
// `shippedDir` are copied into a new one (and can then be changed or deleted like the user's own).
// Does nothing when the folder exists or is the shipped one. Gives the number of profiles copied.
int installShippedProfiles(const QString &profilesDir, const QString &shippedDir);

// Texts of the profile selector: the last-session and default entries, then one per profile with
// its escapes expanded (colour tags stay: the selector draws them).
QStringList profileSelectorItems(const QList<ProfileInfo> &infos);

// What choosing selector item `index` does.
struct SelectedProfile {
    enum Kind { Nothing, LastSession, Defaults, File };
    Kind kind = Nothing;
    QString fileName; // LastSession and File: the profile to load
};
SelectedProfile resolveSelectedProfile(int index, const QList<ProfileInfo> &infos, const QString &profilesDir,
                                       const QString &lastProfileFile);

// After saving `fileName`: true when it went into the profiles folder (letter case ignored), so the
// selector is to be refilled.
bool isInProfilesDir(const QString &fileName, const QString &profilesDir);
// The selector item of the profile named `shortFileName` (letter case ignored), or 0.
int profileSelectorIndex(const QList<ProfileInfo> &infos, const QString &shortFileName);
