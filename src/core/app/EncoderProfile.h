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
void SetDefaultParams(EncoderSettings &settings);

// Reads the "AUDIO" and "ADDITIONAL" keys over `settings`; a key that is missing or unusable keeps
// or falls back as the controls would. False, with `settings` untouched, when the file does not exist.
bool LoadProfile(const QString &fileName, EncoderSettings &settings);

// Writes every key of a profile, creating the file if needed and keeping every other line of an
// existing one (a hand-written "DisplayName" survives). False when the file could not be written;
// an existing file is then unchanged.
bool SaveProfile(const QString &fileName, const EncoderSettings &settings);

// One profile file of the profiles directory.
struct TProfileInfo {
    QString ShortFileName; // file name with extension, no directory
    QString DisplayName;   // raw selector text, escapes not expanded
    bool operator==(const TProfileInfo &) const = default;
};

// Appends an entry for `fileName` when the file exists: its "DisplayName", or the file name without
// extension when that is missing or empty.
void AP_AddProfile(QList<TProfileInfo> &infos, const QString &fileName);

// The "*.ini" files directly inside `profilesDir` except `lastProfileFile`, sorted by full path
// without regard to letter case. A missing folder gives none.
QList<TProfileInfo> GetProfiles(const QString &profilesDir, const QString &lastProfileFile);

// Texts of the profile selector: the last-session and default entries, then one per profile with
// its escapes expanded (colour tags stay: the selector draws them).
QStringList ProfileSelectorItems(const QList<TProfileInfo> &infos);

// What choosing selector item `index` does.
struct SelectedProfile {
    enum Kind { Nothing, LastSession, Defaults, File };
    Kind kind = Nothing;
    QString fileName; // LastSession and File: the profile to load
};
SelectedProfile ResolveSelectedProfile(int index, const QList<TProfileInfo> &infos,
                                       const QString &profilesDir, const QString &lastProfileFile);

// After saving `fileName`: true when it went into the profiles folder (letter case ignored), so the
// selector is to be refilled.
bool IsInProfilesDir(const QString &fileName, const QString &profilesDir);
// The selector item of the profile named `shortFileName` (letter case ignored), or 0.
int ProfileSelectorIndex(const QList<TProfileInfo> &infos, const QString &shortFileName);
