#pragma once
// Every translatable text of the program: one record per window, English by default, overwritten from a
// language file. Windows copy the texts they show from the one global instance `appStrings`.

#include <QString>

#include <span>

// The record field names are the keys of the language file; each record is one section of it.
struct MainModuleStrings {
    QString Auto;
    QString UAuto;
    QString actShowCmdLine;
    QString cbProfile_TheLastSessionSettings;
    QString cbProfile_DefaultSettings;
    QString cpProfile;
    QString mnuView;
    QString dlgSaveProfile_Filter;
    QString dlgOpenProfile_Filter;
    QString dlgSaveFileList_Filter;
    QString dlgOpenFileList_Filter;
    QString dlgSaveBAT_Filter;
    QString dlgSaveSH_Filter;
    QString dlgOpen_Filter1;
    QString Custom;
    QString mnuFile;
    QString mnuFileList;
    QString mnuEncoder;
    QString mnuHelp;
    QString lvColumn_No;
    QString lvColumn_File;
    QString lvColumn_Directory;
    QString lvColumn_Size;
    QString lvColumn_Status;
    QString actConvert;
    QString actExit;
    QString actLoadProfile;
    QString actSaveProfile;
    QString actAddFiles;
    QString actAddFolder;
    QString actRemoveChecked;
    QString actRemoveSelected;
    QString actMinimizeToTray;
    QString actShowMainWindow;
    QString actLoadFileList;
    QString actSaveFileList;
    QString actCheckAll;
    QString actInvertSelection;
    QString actGoToHomePage;
    QString actAbout;
    QString actShowOptions;
    QString actBrowseOutDir;
    QString actExploreOutDir;
    QString actSaveBAT;
    QString actSetDefaultEncoderSettings;
    QString actShowHideFormErrors;
    QString actShowHideFileInfo;
    QString actShowProgressWindow;
    QString lblIfOutputExists;
    QString lblAfterConversion;
    QString gbOutputDir;
    QString rbOutDirIsInDir;
    QString chKeepFolderStructure;
    QString chNamePattern;
    QString chSafeNames;
    QString lblNamePatternPreview;
    QString lblNamePatternNoFile;
    QString lblNamePatternError;
    QString cbAfterConversion_DoNothing;
    QString cbAfterConversion_CloseApplication;
    QString cbAfterConversion_CloseWindows;
    QString ConfirmShutDown;
    QString cbOutputExists_Rename;
    QString cbOutputExists_Overwrite;
    QString cbOutputExists_Skip;
    QString cpOutput;
    QString cpVideo;
    QString cpAudio;
    QString cpAdditional;
    QString lblOutputFormat;
    QString lblAudioSampling;
    QString lblAudioChannels;
    QString lblAudioBitrate;
    QString btnAdd;
    QString btnAddFolder;
    QString btnRemove;
    QString btnConvert;
    QString btnOptions;
    QString btnHomePage;
    QString btnAbout;
    QString btnFileInfo;
    QString lblAudioVolume;
    QString gbFFmpegParams;
    QString actExploreDirectory;
    QString OpenFailed;
    QString OpenFailedMissing;
    QString OpenFailedNoOpener;
    QString OpenFailedExitCode;
    QString Error;
    QString Errors;
    QString Abort;
    QString Aborted;
    QString BatchSummary;
    QString BatchSummaryAborted;
    QString ConfirmQuitDuringBatch;
    QString Close;
    QString CantCreateDirectory;
    QString Converting;
    QString Done;
    QString OK_Renamed;
    QString Skipped;
    QString OK_Overwritten;
    QString PleaseWait;
    QString Ready;
    QString AudioBitrateMustBeInteger;
    QString AudioSamplingMustBeInteger;
    QString CommandLineInfo;
    QString FFmpegNotExists;
    QString gbAudioTrackNo;
    QString FirstAudioTrack;
    QString AudioLanguageUndefined;
    QString AudioLanguage;
    QString AudioChannels;
    QString Play;
    QString PreviewFailed;
    QString StartFrom_Percent;
    QString gbTimeRange;
    QString chTimeStart;
    QString chTimeEnd;
    QString lblTimeH;
    QString lblTimeM;
    QString lblTimeS;
    QString lblTimeMs;
    QString lblBitrateMode;
    QString lblLamePreset;
    QString ExtractAudioStream;
    QString lblSimultaneousConversions;
    QString actSaveJobList;
    QString dlgSaveJobList_Filter;
    QString cbAudioChannels_SameAsSource;
    QString hntAudioChannels;
    QString lblCompressionLevel;
    QString hntCompressionLevel;
    QString lblQuality;
    QString hntVorbisQuality;
    QString OpusSamplingNote;
    QString lvColumn_Duration;
    QString lvColumn_Track;
    QString actClearList;
    QString DuplicatesSkipped;
    QString ConfirmRemoveChecked;
    QString lvEmptyHint;
    QString lblTreeRoot;
    QString trayShowHide;
    QString cbBitrateMode_Preset;
    QString btnInfo;
    QString WritingScript;
    QString NoAudioDevice;
    QString actDeleteProfile;
    QString ConfirmDeleteProfile;
    QString DeleteProfileFailed;
    QString cpAdditionalRange;
    QString cpAdditionalRangeFrom;
    QString lblTimeRangeInvalid;
    QString TimeRangeInvalid;
};

struct ErrorsModuleStrings {
    QString Caption;
    QString actClose;
    QString actSaveLog;
    QString actClearLog;
    QString dlgSaveLogFilter;
};

struct FileInfoModuleStrings {
    QString Caption;
    QString lblDataStreams;
    QString ColumnTitle_Stream;
    QString ColumnTitle_Details;
    QString gbGeneralInfo;
    QString lblFileSize;
    QString lblDuration;
    QString lblFileName;
    QString lblDirectory;
    QString lblOverallBitrate;
    QString lblFormat;
    QString lblNumberOfDataStreams;
    QString lblNumberOfAudioStreams;
    QString lblEncodedApplication;
    QString gbAudioStream;
    QString lblAudioCodec;
    QString lblAudioProfile;
    QString lblAudioBitrate;
    QString lblChannels;
    QString lblSamplingRate;
    QString lblBitsPerSample;
    QString lblAudioFrames;
    QString lblAudioLanguage;
    QString lblAudioStreamSize;
    QString lblAudioEncodedLibrary;
    QString lblAudioStreamIndex;
    QString actClose;
    QString actSave;
    QString dlgSaveFilter;
    QString Report_Info;
    QString Report_File;
    QString Report_GeneralInfo;
    QString Report_FirstAudioStream;
    QString Report_AudioStream;
    QString Report_DataStreams;
    QString Report_DataStream;
};

struct OptionsModuleStrings {
    QString Caption;
    QString gbShortcuts;
    QString chShortcutDesktop;
    QString chShortcutStartMenu;
    QString gbLanguage;
    QString lblVisualStyle;
    QString chGridLines;
    QString StyleSystem; // the desktop's own look in the list of styles
};

struct ProgressModuleStrings {
    QString Caption;
    QString lblEncoderOutput;
    QString lblStatus;
    QString lblInputFile;
    QString lblOutputFile;
    QString lblProgress;
    QString btnAbort;
    QString chHideEncoderOutput;
    QString ConvertingFile;
    QString Conversion_Pass;
    QString Conversion_Speed;
    QString Conversion_FramesPerSecond;
    QString Conversion_Frame;
    QString Conversion_Complete;
    QString chCloseAfterConversion;
    QString lblTime;
    QString lblSize;
    QString lblBitrate;
    // The batch view, while several files convert at once.
    QString FilesDone;
    QString lblTotal;
    QString lblElapsed;
    QString lblTimeLeft;
    QString TimeLeftUnknown;
    QString lblRunning;
};

struct AboutModuleStrings {
    QString Caption;
    QString Donation;
    QString Version;
    QString BuildDate;
    QString Credit;
    QString Licence;
};
class AppStrings {
public:
    AppStrings();

    // Every text back to English; LanguageName "English".
    void setEnglish();
    // Overwrites the texts a language file gives (an empty value included) and leaves the others; the
    // language name becomes that of the file's INFO section, empty when it has none. A missing or
    // unreadable file changes nothing and gives false.
    bool loadFromFile(const QString &fileName);

    MainModuleStrings Main;
    ErrorsModuleStrings Errors;
    FileInfoModuleStrings FileInfo;
    OptionsModuleStrings Options;
    ProgressModuleStrings Progress;
    AboutModuleStrings About;
    QString LanguageName; // English name of the active language
};

extern AppStrings appStrings;

// One text of the table: its language-file section and key, where it lives and its English text.
struct AppStringDef {
    const char *section;
    const char *key;
    QString &(*field)(AppStrings &strings);
    const char *english; // UTF-8; FFmpegNotExists gets the download domain appended by setEnglish
    bool readFromFile;   // false for the two internal texts a language file never changes
};

// All texts, sections in the order a language file is read, keys in declaration order.
std::span<const AppStringDef> appStringTable();

// Expands the two-character escapes backslash-n (to CR LF) and backslash-t (to a tab), then puts arg1 in
// place of the first "%s" and arg2 in place of the first "%s" of that result.
QString formatMsg(const QString &text, const QString &arg1, const QString &arg2 = QString());

// Expands backslash-n to a line break and backslash-t to a tab, for the texts filled in with
// QString::arg ("%1", "%2"...) rather than formatMsg. Expand before arg so an inserted name stays as it is.
QString messageText(const QString &text);

// The warning shown when FFmpeg cannot be found, in the current language.
QString ffmpegNotExistsText();
