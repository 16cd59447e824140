/*
 * Holds the program's interface texts in one table of definitions and fills the global appStrings
 * object from it: first with the built-in English texts, then optionally from a language file.
 * Each entry gives its ini section, its key, a function reaching the matching AppStrings field,
 * the English default, and whether a language file may replace it. setEnglish and loadFromFile
 * both walk this same table, so a new text needs one entry and a matching field. Stored texts keep
 * the escapes \n and \t as two literal characters each. formatMsg and messageText turn them into
 * control characters when a message is built.
 */
#include "lang/AppStrings.h"

#include "config/WebAddresses.h"
#include "util/IniFile.h"

#include <QFileInfo>

namespace {

// The key is spelled once: the macro makes it the field name too, so table and records cannot drift.
#define APP_STRING_ENTRY(section, record, key, english, fromFile)                                            \
    AppStringDef {                                                                                           \
        section, #key, [](AppStrings &s) -> QString & { return s.record.key; }, english, fromFile            \
    }
// The key is both the ini key (through #key) and the member name inside record, so an entry only
// compiles if AppStrings has that field. The captureless lambda returns a reference into the
// object it is given, so assigning through def.field(s) changes that AppStrings object. The fifth
// value marks whether loadFromFile may overwrite the field.
#define APP_STRING(section, record, key, english) APP_STRING_ENTRY(section, record, key, english, true)
// Fixed entries are never read from a language file; setEnglish still assigns them, so they keep
// their English text in every language.
#define APP_STRING_FIXED(section, record, key, english) APP_STRING_ENTRY(section, record, key, english, false)

// setEnglish and loadFromFile both assign in this order, one entry at a time. The English values
// are UTF-8 literals; cpAdditionalRange holds a non-ASCII dash, which is why setEnglish uses
// fromUtf8. The "\\n" in the source leaves a backslash and an "n" in the text for formatMsg and
// messageText to convert. Some texts use %s (filled by formatMsg) and others %1/%2; the two kinds
// are not interchangeable, and a translation must keep the same markers.
constexpr AppStringDef kAppStrings[] = {
    // [MAIN]
    APP_STRING("MAIN", Main, Auto, "Auto"),
    APP_STRING_FIXED("MAIN", Main, UAuto, "AUTO"),
    APP_STRING("MAIN", Main, actShowCmdLine, "Show / hide FFmpeg command-line parameters..."),
    APP_STRING("MAIN", Main, cbProfile_TheLastSessionSettings, "The last session settings"),
    APP_STRING("MAIN", Main, cbProfile_DefaultSettings, "Encoder default settings"),
    APP_STRING("MAIN", Main, cpProfile, "Profile"),
    APP_STRING("MAIN", Main, mnuView, "View"),
    APP_STRING("MAIN", Main, dlgSaveProfile_Filter, "Ini files (*.INI)"),
    APP_STRING("MAIN", Main, dlgOpenProfile_Filter, "Ini files (*.INI)"),
    APP_STRING("MAIN", Main, dlgSaveFileList_Filter, "File list (*.LST)"),
    APP_STRING("MAIN", Main, dlgOpenFileList_Filter, "File list (*.LST)"),
    APP_STRING("MAIN", Main, dlgSaveBAT_Filter, "Batch files (*.BAT)"),
    APP_STRING("MAIN", Main, dlgSaveSH_Filter, "Shell scripts"),
    APP_STRING("MAIN", Main, dlgOpen_Filter1, "MP4/M4A/M4B/AAC files"),
    APP_STRING("MAIN", Main, Custom, "Custom"),
    APP_STRING("MAIN", Main, mnuFile, "File"),
    APP_STRING("MAIN", Main, mnuFileList, "File list"),
    APP_STRING("MAIN", Main, mnuEncoder, "Encoder"),
    APP_STRING("MAIN", Main, mnuHelp, "Help"),
    APP_STRING("MAIN", Main, lvColumn_No, "No"),
    APP_STRING("MAIN", Main, lvColumn_File, "Video file"),
    APP_STRING("MAIN", Main, lvColumn_Directory, "Directory"),
    APP_STRING("MAIN", Main, lvColumn_Size, "Size"),
    APP_STRING("MAIN", Main, lvColumn_Status, "Status"),
    APP_STRING("MAIN", Main, actConvert, "Convert checked files..."),
    APP_STRING("MAIN", Main, actExit, "Exit"),
    APP_STRING("MAIN", Main, actLoadProfile, "Load encoder settings..."),
    APP_STRING("MAIN", Main, actSaveProfile, "Save encoder settings..."),
    APP_STRING("MAIN", Main, actAddFiles, "Add files to list..."),
    APP_STRING("MAIN", Main, actAddFolder, "Add folder..."),
    APP_STRING("MAIN", Main, actRemoveChecked, "Remove checked files from list"),
    APP_STRING("MAIN", Main, actRemoveSelected, "Remove selected files from list"),
    APP_STRING("MAIN", Main, actMinimizeToTray, "Minimize to system tray"),
    APP_STRING("MAIN", Main, actShowMainWindow, "Show main window"),
    APP_STRING("MAIN", Main, actLoadFileList, "Load file list..."),
    APP_STRING("MAIN", Main, actSaveFileList, "Save file list..."),
    APP_STRING("MAIN", Main, actCheckAll, "Check all"),
    APP_STRING("MAIN", Main, actInvertSelection, "Invert selection"),
    APP_STRING("MAIN", Main, actGoToHomePage, "Home page"),
    APP_STRING("MAIN", Main, actAbout, "About..."),
    APP_STRING("MAIN", Main, actShowOptions, "Options..."),
    APP_STRING("MAIN", Main, actBrowseOutDir, "Browse..."),
    APP_STRING("MAIN", Main, actExploreOutDir, "Explore..."),
    APP_STRING("MAIN", Main, actSaveBAT, "Save script..."),
    APP_STRING("MAIN", Main, actSetDefaultEncoderSettings, "Default encoder settings"),
    APP_STRING("MAIN", Main, actShowHideFormErrors, "Show / hide error log"),
    APP_STRING("MAIN", Main, actShowHideFileInfo, "Show / hide video file properties"),
    APP_STRING("MAIN", Main, actShowProgressWindow, "Show progress window"),
    APP_STRING("MAIN", Main, lblIfOutputExists, "If output file exists:"),
    APP_STRING("MAIN", Main, lblAfterConversion, "After conversion:"),
    APP_STRING("MAIN", Main, gbOutputDir, "Output directory"),
    APP_STRING("MAIN", Main, rbOutDirIsInDir, "Output directory = Input directory"),
    APP_STRING("MAIN", Main, chKeepFolderStructure, "Keep folder structure"),
    APP_STRING("MAIN", Main, chNamePattern, "Name outputs from tags"),
    APP_STRING("MAIN", Main, chSafeNames, "Names safe for USB sticks and Windows"),
    APP_STRING("MAIN", Main, lblNamePatternPreview, "Selected file: %1"),
    APP_STRING("MAIN", Main, lblNamePatternNoFile, "Select a file to see its output name."),
    APP_STRING("MAIN", Main, lblNamePatternError, "Pattern not usable: %1"),
    APP_STRING("MAIN", Main, cbAfterConversion_DoNothing, "Do nothing"),
    APP_STRING("MAIN", Main, cbAfterConversion_CloseApplication, "Close application"),
    APP_STRING("MAIN", Main, cbAfterConversion_CloseWindows, "Shut down the computer"),
    APP_STRING("MAIN", Main, ConfirmShutDown,
               "The computer will be shut down when the conversion has ended.\\n\\nShut it down then?"),
    APP_STRING("MAIN", Main, cbOutputExists_Rename, "Rename file"),
    APP_STRING("MAIN", Main, cbOutputExists_Overwrite, "Overwrite it"),
    APP_STRING("MAIN", Main, cbOutputExists_Skip, "Skip file"),
    APP_STRING("MAIN", Main, cpOutput, "Output"),
    APP_STRING("MAIN", Main, cpVideo, "Video settings"),
    APP_STRING("MAIN", Main, cpAudio, "Audio settings"),
    APP_STRING("MAIN", Main, cpAdditional, "Additional settings"),
    APP_STRING("MAIN", Main, lblOutputFormat, "Output format:"),
    APP_STRING("MAIN", Main, lblAudioSampling, "Sampling freq.:"),
    APP_STRING("MAIN", Main, lblAudioChannels, "Channels:"),
    APP_STRING("MAIN", Main, lblAudioBitrate, "Bitrate:"),
    APP_STRING("MAIN", Main, btnAdd, "Add files"),
    APP_STRING("MAIN", Main, btnAddFolder, "Add folder"),
    APP_STRING("MAIN", Main, btnRemove, "Remove"),
    APP_STRING("MAIN", Main, btnConvert, "CONVERT"),
    APP_STRING("MAIN", Main, btnOptions, "Options"),
    APP_STRING("MAIN", Main, btnHomePage, "Home page"),
    APP_STRING("MAIN", Main, btnAbout, "About"),
    APP_STRING("MAIN", Main, btnFileInfo, "File info"),
    APP_STRING("MAIN", Main, lblAudioVolume, "Volume:"),
    APP_STRING("MAIN", Main, gbFFmpegParams, "Additional FFmpeg command-line parameters:"),
    APP_STRING("MAIN", Main, actExploreDirectory, "Open directory \"%s\""),
    APP_STRING("MAIN", Main, OpenFailed, "\"%1\" could not be opened.\\n\\n%2"),
    APP_STRING("MAIN", Main, OpenFailedMissing, "It does not exist."),
    APP_STRING("MAIN", Main, OpenFailedNoOpener, "No program is set up to open it (xdg-open was not found)."),
    APP_STRING("MAIN", Main, OpenFailedExitCode, "xdg-open ended with exit code %1."),
    APP_STRING("MAIN", Main, Error, "Error"),
    APP_STRING("MAIN", Main, Errors, "Errors"),
    APP_STRING("MAIN", Main, Abort, "Abort"),
    APP_STRING("MAIN", Main, Aborted, "Aborted"),
    APP_STRING("MAIN", Main, BatchSummary, "%1 converted, %2 failed, %3 skipped"),
    APP_STRING("MAIN", Main, BatchSummaryAborted, "Aborted: %1"),
    APP_STRING("MAIN", Main, ConfirmQuitDuringBatch, "A conversion is running. Stop it and quit?"),
    APP_STRING("MAIN", Main, Close, "Close"),
    APP_STRING("MAIN", Main, CantCreateDirectory, "Couldn't create directory \"%s\" !"),
    APP_STRING("MAIN", Main, Converting, "Converting"),
    APP_STRING("MAIN", Main, Done, "Done"),
    APP_STRING("MAIN", Main, OK_Renamed, "OK - Renamed"),
    APP_STRING("MAIN", Main, Skipped, "Skipped"),
    APP_STRING("MAIN", Main, OK_Overwritten, "OK - Overwritten"),
    APP_STRING("MAIN", Main, PleaseWait, "Please wait..."),
    APP_STRING("MAIN", Main, Ready, "Ready"),
    APP_STRING("MAIN", Main, AudioBitrateMustBeInteger,
               "Audio bitrate: %s\\nBitrate must be an integer value!"),
    APP_STRING("MAIN", Main, AudioSamplingMustBeInteger,
               "Audio sampling frequency: %s\\nFrequency must be an integer value!"),
    APP_STRING("MAIN", Main, CommandLineInfo, "FFmpeg command-line parameters"),
    APP_STRING(
        "MAIN", Main, FFmpegNotExists,
        "Could not find FFmpeg encoder!\\n\\nInstall FFmpeg from your distribution (for example: %s), "
        "or start the program with -ffmpeg=FILE naming the ffmpeg program, or with -tools=FOLDER for a "
        "folder holding FFmpeg/ffmpeg.\\n\\nYou can download the latest version of %s from"),
    APP_STRING("MAIN", Main, gbAudioTrackNo, "Audio track to convert"),
    APP_STRING("MAIN", Main, FirstAudioTrack, "(first audio track)"),
    APP_STRING("MAIN", Main, AudioLanguageUndefined, "(undefined)"),
    APP_STRING("MAIN", Main, AudioLanguage, "Language:"),
    APP_STRING("MAIN", Main, AudioChannels, "Channels:"),
    APP_STRING("MAIN", Main, Play, "Play"),
    APP_STRING("MAIN", Main, PreviewFailed, "The preview of \"%1\" could not play. ffplay said:\\n\\n%2"),
    APP_STRING("MAIN", Main, StartFrom_Percent, "Start from %s"),
    APP_STRING("MAIN", Main, gbTimeRange, "Range"),
    APP_STRING("MAIN", Main, chTimeStart, "Start time offset:"),
    APP_STRING("MAIN", Main, chTimeEnd, "End time offset:"),
    APP_STRING("MAIN", Main, lblTimeH, "Hours:"),
    APP_STRING("MAIN", Main, lblTimeM, "Min.:"),
    APP_STRING("MAIN", Main, lblTimeS, "Sec.:"),
    APP_STRING("MAIN", Main, lblTimeMs, "Millisec.:"),
    APP_STRING("MAIN", Main, lblBitrateMode, "Bitrate mode:"),
    APP_STRING("MAIN", Main, lblLamePreset, "LAME preset:"),
    APP_STRING_FIXED("MAIN", Main, ExtractAudioStream, ""),
    APP_STRING("MAIN", Main, lblSimultaneousConversions, "Simultaneous conversions"),
    APP_STRING("MAIN", Main, actSaveJobList, "Save job list for GNU parallel..."),
    APP_STRING("MAIN", Main, dlgSaveJobList_Filter, "Job lists"),
    APP_STRING("MAIN", Main, cbAudioChannels_SameAsSource, "Same as source"),
    APP_STRING("MAIN", Main, hntAudioChannels,
               "Auto: stereo for MP3, Opus, AAC and Ogg Vorbis; WAV and FLAC keep the source's channels. "
               "Same as source: the source's channels in every format, so a mono recording stays mono."),
    APP_STRING("MAIN", Main, lblCompressionLevel, "Compression level:"),
    APP_STRING("MAIN", Main, hntCompressionLevel,
               "0 is the fastest, 12 gives the smallest file; the sound is the same at every level."),
    APP_STRING("MAIN", Main, lblQuality, "Quality:"),
    APP_STRING("MAIN", Main, hntVorbisQuality, "-1 gives the smallest file, 10 the best sound."),
    APP_STRING("MAIN", Main, OpusSamplingNote, "Opus encodes at %s Hz"),
    APP_STRING("MAIN", Main, lvColumn_Duration, "Duration"),
    APP_STRING("MAIN", Main, lvColumn_Track, "Track"),
    APP_STRING("MAIN", Main, actClearList, "Clear list"),
    APP_STRING("MAIN", Main, DuplicatesSkipped, "%1 file(s) already in the list were not added again."),
    APP_STRING("MAIN", Main, ConfirmRemoveChecked, "Remove the %1 checked files from the list?"),
    APP_STRING("MAIN", Main, lvEmptyHint, "Drop files or folders here, or use Add files"),
    APP_STRING("MAIN", Main, lblTreeRoot, "Folders kept below: %1"),
    APP_STRING("MAIN", Main, trayShowHide, "Show / hide main window"),
    APP_STRING("MAIN", Main, cbBitrateMode_Preset, "VBR - LAME preset"),
    APP_STRING("MAIN", Main, btnInfo, "Info"),
    APP_STRING("MAIN", Main, WritingScript, "Writing script"),
    APP_STRING("MAIN", Main, NoAudioDevice, "No audio output device found"),
    APP_STRING("MAIN", Main, actDeleteProfile, "Delete profile"),
    APP_STRING("MAIN", Main, ConfirmDeleteProfile, "Delete the profile \"%1\"?"),
    APP_STRING("MAIN", Main, DeleteProfileFailed, "The profile \"%1\" could not be deleted."),
    APP_STRING("MAIN", Main, cpAdditionalRange, "Range %1–%2"),
    APP_STRING("MAIN", Main, cpAdditionalRangeFrom, "Range from %1"),
    APP_STRING("MAIN", Main, lblTimeRangeInvalid, "The end must come after the start."),
    APP_STRING("MAIN", Main, TimeRangeInvalid,
               "The time range ends at %2, not after its start at %1, so nothing would be converted.\\n\\n"
               "Correct the range under Additional settings, or uncheck its end."),
    // [Errors]
    APP_STRING("Errors", Errors, Caption, "Errors"),
    APP_STRING("Errors", Errors, actClose, "Close"),
    APP_STRING("Errors", Errors, actSaveLog, "Save log..."),
    APP_STRING("Errors", Errors, actClearLog, "Clear log"),
    APP_STRING("Errors", Errors, dlgSaveLogFilter, "Log file"),
    // [FileInfo]
    APP_STRING("FileInfo", FileInfo, Caption, "Video file properties"),
    APP_STRING("FileInfo", FileInfo, lblDataStreams, "Data streams:"),
    APP_STRING("FileInfo", FileInfo, ColumnTitle_Stream, "Stream"),
    APP_STRING("FileInfo", FileInfo, ColumnTitle_Details, "Details"),
    APP_STRING("FileInfo", FileInfo, gbGeneralInfo, "General info"),
    APP_STRING("FileInfo", FileInfo, lblFileSize, "File size:"),
    APP_STRING("FileInfo", FileInfo, lblDuration, "Duration:"),
    APP_STRING("FileInfo", FileInfo, lblFileName, "File name:"),
    APP_STRING("FileInfo", FileInfo, lblDirectory, "Directory:"),
    APP_STRING("FileInfo", FileInfo, lblOverallBitrate, "Overall bitrate:"),
    APP_STRING("FileInfo", FileInfo, lblFormat, "Format:"),
    APP_STRING("FileInfo", FileInfo, lblNumberOfDataStreams, "Number of all data streams:"),
    APP_STRING("FileInfo", FileInfo, lblNumberOfAudioStreams, "Number of audio streams:"),
    APP_STRING("FileInfo", FileInfo, lblEncodedApplication, "Encoded application:"),
    APP_STRING("FileInfo", FileInfo, gbAudioStream, "Audio stream"),
    APP_STRING("FileInfo", FileInfo, lblAudioCodec, "Audio codec:"),
    APP_STRING("FileInfo", FileInfo, lblAudioProfile, "Profile:"),
    APP_STRING("FileInfo", FileInfo, lblAudioBitrate, "Bitrate:"),
    APP_STRING("FileInfo", FileInfo, lblChannels, "Channels:"),
    APP_STRING("FileInfo", FileInfo, lblSamplingRate, "Sampling rate:"),
    APP_STRING("FileInfo", FileInfo, lblBitsPerSample, "Bits per sample:"),
    APP_STRING("FileInfo", FileInfo, lblAudioFrames, "Samples:"),
    APP_STRING("FileInfo", FileInfo, lblAudioLanguage, "Language:"),
    APP_STRING("FileInfo", FileInfo, lblAudioStreamSize, "Stream size:"),
    APP_STRING("FileInfo", FileInfo, lblAudioEncodedLibrary, "Encoded library:"),
    APP_STRING("FileInfo", FileInfo, lblAudioStreamIndex, "Stream index:"),
    APP_STRING("FileInfo", FileInfo, actClose, "Close"),
    APP_STRING("FileInfo", FileInfo, actSave, "Save..."),
    APP_STRING("FileInfo", FileInfo, dlgSaveFilter, "Text files (*.TXT)"),
    APP_STRING("FileInfo", FileInfo, Report_Info, "%s - Video file information report"),
    APP_STRING("FileInfo", FileInfo, Report_File, "File:"),
    APP_STRING("FileInfo", FileInfo, Report_GeneralInfo, "GENERAL INFO"),
    APP_STRING("FileInfo", FileInfo, Report_FirstAudioStream, "FIRST AUDIO STREAM"),
    APP_STRING("FileInfo", FileInfo, Report_AudioStream, "AUDIO STREAM"),
    APP_STRING("FileInfo", FileInfo, Report_DataStreams, "DATA STREAMS:"),
    APP_STRING("FileInfo", FileInfo, Report_DataStream, "DATA STREAM"),
    // [Options]
    APP_STRING("Options", Options, Caption, "Options"),
    APP_STRING("Options", Options, gbShortcuts, "Shortcuts"),
    APP_STRING("Options", Options, chShortcutDesktop, "On the Desktop"),
    APP_STRING("Options", Options, chShortcutStartMenu, "In the Start Menu"),
    APP_STRING("Options", Options, gbLanguage, "Language"),
    APP_STRING("Options", Options, lblVisualStyle, "Visual style:"),
    APP_STRING("Options", Options, chGridLines, "Grid lines"),
    APP_STRING("Options", Options, StyleSystem, "System"),
    // [About]
    APP_STRING("About", About, Caption, "About"),
    APP_STRING("About", About, Donation, "DONATION"),
    APP_STRING("About", About, Version, "Version %1"),
    APP_STRING("About", About, BuildDate, "Built %1"),
    APP_STRING("About", About, Credit, "Conversion by FFmpeg, media details by MediaInfo"),
    APP_STRING(
        "About", About, Licence,
        "Free software under the GNU General Public License,\\nversion 3 or (at your option) any later "
        "version"),
    // [Progress]
    APP_STRING("Progress", Progress, Caption, "Conversion"),
    APP_STRING("Progress", Progress, lblEncoderOutput, "Encoder output:"),
    APP_STRING("Progress", Progress, lblStatus, "Status:"),
    APP_STRING("Progress", Progress, lblInputFile, "Input file:"),
    APP_STRING("Progress", Progress, lblOutputFile, "Output file:"),
    APP_STRING("Progress", Progress, lblProgress, "Progress:"),
    APP_STRING("Progress", Progress, btnAbort, "Abort"),
    APP_STRING("Progress", Progress, chHideEncoderOutput, "Don't show encoder output"),
    APP_STRING("Progress", Progress, ConvertingFile, "Converting file:"),
    APP_STRING("Progress", Progress, Conversion_Pass, "pass"),
    APP_STRING("Progress", Progress, Conversion_Speed, "Speed:"),
    APP_STRING("Progress", Progress, Conversion_FramesPerSecond, "frames/sec"),
    APP_STRING("Progress", Progress, Conversion_Frame, "Frame:"),
    APP_STRING("Progress", Progress, Conversion_Complete, "Complete:"),
    APP_STRING("Progress", Progress, chCloseAfterConversion, "Close after conversion"),
    APP_STRING("Progress", Progress, lblTime, "Time:"),
    APP_STRING("Progress", Progress, lblSize, "Size:"),
    APP_STRING("Progress", Progress, lblBitrate, "Bitrate:"),
    APP_STRING("Progress", Progress, FilesDone, "%1 of %2 files done"),
    APP_STRING("Progress", Progress, lblTotal, "Total:"),
    APP_STRING("Progress", Progress, lblElapsed, "Elapsed:"),
    APP_STRING("Progress", Progress, lblTimeLeft, "Time left:"),
    APP_STRING("Progress", Progress, TimeLeftUnknown, "unknown"),
    APP_STRING("Progress", Progress, lblRunning, "Running:"),
};

#undef APP_STRING_FIXED
#undef APP_STRING
#undef APP_STRING_ENTRY

} // namespace

// The single set of texts the program reads. Its constructor runs setEnglish, so every table field
// holds English before any language file is loaded.
AppStrings appStrings;

// Read-only view of the whole definition array, so other code can walk the same sections and keys
// without copying the table; the span's length comes from the array's size.
std::span<const AppStringDef> appStringTable() {
    return kAppStrings;
}

AppStrings::AppStrings() {
    setEnglish();
}

// Overwrites every table field, fixed ones included. Switching back to English therefore replaces
// anything a language file had set, not just the keys that file contained.
void AppStrings::setEnglish() {
    for (const AppStringDef &def : kAppStrings)
        def.field(*this) = QString::fromUtf8(def.english);
    // Appended after the loop so it lands after the assigned English text, which ends "...latest
    // version of %s from". A language file's FFmpegNotExists replaces the whole text, and
    // loadFromFile adds no suffix, so a translation must carry its own ending.
    Main.FFmpegNotExists += QLatin1Char(' ') + WebAddresses::domain() + QLatin1Char('.');
    // Overrides any LanguageName left by an earlier loadFromFile.
    LanguageName = QStringLiteral("English");
}

// Returns false, with nothing changed, when the path is not a regular file or the ini cannot be
// loaded. Otherwise it replaces only the texts the file has keys for. Every other field keeps what
// it held before, English or an earlier language's text.
bool AppStrings::loadFromFile(const QString &fileName) {
    // Rejects directories and missing paths before IniFile is involved.
    if (!QFileInfo(fileName).isFile())
        return false;
    IniFile ini;
    if (!ini.load(fileName))
        return false;
    // Set as soon as the file loads, even if none of the text keys below are present, so it
    // overwrites "English" or an earlier language's name.
    LanguageName = ini.readString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), QString());
    for (const AppStringDef &def : kAppStrings) {
        // Section and key are plain ASCII names from the table. Through the macro's #key, the key
        // is spelled exactly as the AppStrings field.
        const QString section = QString::fromLatin1(def.section);
        const QString key = QString::fromLatin1(def.key);
        // The valueExists test keeps a field unchanged when the file lacks the key, instead of
        // letting it take readString's QString() default. Entries made with APP_STRING_FIXED are
        // skipped even when the file has their key.
        if (def.readFromFile && ini.valueExists(section, key))
            def.field(*this) = ini.readString(section, key, QString());
    }
    // True as soon as the file loaded, even when none of its keys matched the table.
    return true;
}

// Converts escapes first, then fills two %s markers. Because of that order, a "\n" inside arg1 or
// arg2 stays as typed. Example: "Start from %s" with arg1 "25%" gives "Start from 25%". A third %s
// is left in the text, and a missing one leaves its argument unused.
QString formatMsg(const QString &text, const QString &arg1, const QString &arg2) {
    QString s = text;
    // Produces CR LF line ends here, while messageText produces a bare LF.
    s.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    s.replace(QLatin1String("\\t"), QLatin1String("\t"));
    const QLatin1String placeholder("%s");
    // Only the first %s takes arg1; indexOf finds the earliest one, so markers fill left to right.
    qsizetype pos = s.indexOf(placeholder);
    if (pos >= 0)
        s.replace(pos, placeholder.size(), arg1);
    // This search starts again from the beginning of the changed text. If arg1 itself contained
    // "%s", arg2 would go inside the inserted arg1 rather than into the text's second marker.
    pos = s.indexOf(placeholder);
    if (pos >= 0)
        s.replace(pos, placeholder.size(), arg2);
    return s;
}

// The same escape conversion as formatMsg, but with a bare LF line end and no placeholder filling:
// %s, %1 and %2 are returned untouched for the caller to fill.
QString messageText(const QString &text) {
    QString s = text;
    s.replace(QLatin1String("\\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return s;
}

// Uses the current language's FFmpegNotExists. The install command goes into its first %s and a
// fixed name into its second, and its \n escapes become CR LF through formatMsg. In English, the
// domain appended by setEnglish follows the second %s.
QString ffmpegNotExistsText() {
    return formatMsg(appStrings.Main.FFmpegNotExists, QStringLiteral("sudo apt install ffmpeg"),
                     QStringLiteral("Sondrik"));
}
