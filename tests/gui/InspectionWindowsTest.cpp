// The inspection windows with the real FFmpeg, MediaInfo and ffplay: the audio-track box, the
// file-information window and its report, the command-line window against what the batch runs, the
// preview's start points, and files that cannot be probed.

#include "MainWindowTestSupport.h"

#include "GuiTestSupport.h"

#include "engine/BatchDriver.h"
#include "engine/CommandLineText.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/CmdLineWindow.h"
#include "gui/windows/FileInfoWindow.h"
#include "gui/windows/TextViewerWindow.h"
#include "lang/AppStrings.h"
#include "probe/AudioTrackList.h"
#include "probe/FFmpegProbe.h"
#include "process/TerminateApp.h"
#include "util/SystemServices.h"
#include "util/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <cerrno>

#include <unistd.h>

using guitest::MainWindowFixture;
using testsupport::ScopedEnv;

namespace {

// Builds a QString from UTF-8 text, which keeps the non-ASCII file names and tags intact.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// "-v error" keeps the tool's output to errors and "-y" overwrites existing targets; success is
// judged by exit code 0 alone.
bool ffmpegMake(const QStringList &args) {
    return testsupport::runTool(q("ffmpeg"), QStringList{q("-v"), q("error"), q("-y")} + args).exitCode == 0;
}

// The words a POSIX shell makes of `text`.
QStringList shellWords(const QString &text) {
    // The text is pasted unquoted after printf's format, so the shell splits and unquotes it and
    // each resulting word is printed followed by a NUL. For example `a "b c"` gives "a\0b c\0".
    const testsupport::ToolResult r =
        testsupport::runTool(q("/bin/sh"), {q("-c"), q("printf '%s\\0' ") + text});
    QStringList words = QString::fromUtf8(r.output).split(QChar(0));
    // The NUL after the last word leaves an empty piece at the end of the split, which is dropped
    // here.
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

// One value as the mediainfo program reports it.
QString mediaInfo(const QString &file, const char *inform) {
    // The --Inform template, e.g. "Audio;%Format%", selects one field; trimming drops the newline
    // that ends the tool's output.
    return QString::fromUtf8(testsupport::runTool(q("mediainfo"), {q("--Inform=") + q(inform), file}).output)
        .trimmed();
}

// Records the save dialog's request as well.
class RecordingServices : public guitest::ScriptedServices {
public:
    FileDialogRequest m_lastSave;
    // Keeps the request so tests can check the suggested file name, then leaves the answer to the
    // scripted services.
    QString saveFileName(QWidget *owner, const FileDialogRequest &request) override {
        m_lastSave = request;
        return ScriptedServices::saveFileName(owner, request);
    }
};

class InspectionWindowsTest : public MainWindowFixture {
protected:
    // The media are made once for the whole suite, in a folder that lives until TearDownTestSuite;
    // tests only ever use copies of them.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        const auto path = [](const char *name) { return s_dir->filePath(q(name)); };
        s_two = path("two tracks.m4a");
        s_tagged = path("tagged.m4a");
        s_silent = path("silent.mp4");
        s_text = path("notes.m4a");
        s_tone = path("tone.m4a");
        const QString cover = path("cover.png");
        // The chain stops at the first step that fails. The other files are a 32x24 one-frame
        // picture, a 2 s AAC tone carrying that picture as attached cover and non-ASCII tags, a 1
        // s video with no audio at all, a 10 s AAC tone at 32k, and a text file with a media
        // extension.
        s_made =
            // AAC stereo 128 kbit/s (440 Hz, 3 s) and AAC mono 96 kbit/s (880 Hz, 2 s).
            ffmpegMake({q("-f"),     q("lavfi"), q("-i"),      q("sine=f=440:d=3"),
                        q("-f"),     q("lavfi"), q("-i"),      q("sine=f=880:d=2"),
                        q("-map"),   q("0"),     q("-map"),    q("1"),
                        q("-c:a"),   q("aac"),   q("-ac:a:0"), q("2"),
                        q("-b:a:0"), q("128k"),  q("-ac:a:1"), q("1"),
                        q("-b:a:1"), q("96k"),   s_two}) &&
            ffmpegMake(
                {q("-f"), q("lavfi"), q("-i"), q("testsrc=size=32x24"), q("-frames:v"), q("1"), cover}) &&
            ffmpegMake({q("-f"),
                        q("lavfi"),
                        q("-i"),
                        q("sine=f=440:d=2"),
                        q("-i"),
                        cover,
                        q("-map"),
                        q("0"),
                        q("-map"),
                        q("1"),
                        q("-c:a"),
                        q("aac"),
                        q("-b:a"),
                        q("64k"),
                        q("-c:v"),
                        q("png"),
                        q("-disposition:v"),
                        q("attached_pic"),
                        q("-metadata"),
                        q("title=Títle"),
                        q("-metadata"),
                        q("artist=Ärtist"),
                        q("-metadata"),
                        q("album=Album"),
                        s_tagged}) &&
            ffmpegMake({q("-f"), q("lavfi"), q("-i"), q("testsrc=size=32x24:duration=1"), q("-c:v"),
                        q("mpeg4"), s_silent}) &&
            testsupport::makeTone(s_tone, 10.0, {q("-c:a"), q("aac"), q("-b:a"), q("32k")}) &&
            testsupport::writeAll(s_text, "not media\n");
    }
    // Deletes the folder together with every file made in it.
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override {
        // Stops each test when the media could not be made, instead of failing later for an
        // unclear reason.
        ASSERT_TRUE(s_made);
        // Dialogs, message boxes and desktop openings go to the recording services for the test's
        // duration; TearDown puts the fixture's scripted ones back.
        setGuiServices(&m_recording);
    }
    void TearDown() override { setGuiServices(&m_scripted); }

    // Selects `row` and waits for its probe to report.
    static void select(MainWindow &w, int row) {
        // Clearing first makes the selection change even when the row is already selected, as when
        // a test selects the same row twice.
        w.listView()->clearSelection();
        w.listView()->selectRow(row);
        // After the probe stops being busy, processing events lets the updates queued at its end
        // reach the panels before the caller checks them.
        ASSERT_TRUE(waitUntil([&] { return !w.selectionProbe()->isBusy(); }));
        QCoreApplication::processEvents();
    }

    // The first entry is always the automatic choice, so a file with n audio tracks gives n + 1
    // entries.
    static QStringList trackEntries(MainWindow &w) {
        QStringList entries;
        for (int i = 0; i < w.audioPanel()->m_cbAudioTrackNo->count(); ++i)
            entries << w.audioPanel()->m_cbAudioTrackNo->itemText(i);
        return entries;
    }

    // A copy of a fixture in the test's own folder (tests delete and rename their files).
    QString copy(const QString &fixture, const QString &name) {
        // An earlier copy is removed because QFile::copy does not overwrite; EXPECT is used since
        // the helper returns a value.
        const QString target = work(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixture, target));
        return target;
    }

    RecordingServices m_recording;
    // Inline statics can be filled by SetUpTestSuite without a definition elsewhere.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_two, s_tagged, s_silent, s_text, s_tone;
    static inline bool s_made = false;
};

TEST_F(InspectionWindowsTest, SecondTrackIsListedChosenAndConvertedToAMonoMp3) {
    const QString two = copy(s_two, q("two tracks.m4a"));
    const QString one = copy(s_tone, q("one track.m4a"));
    // The list is given as command-line arguments, together with the program folder.
    DesktopProgram p({two, one}, appDir());
    MainWindow &w = p.mainWindow();
    const QString outDir = work(q("out"));
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(outDir);
    // Only the two-track file stays checked, so each batch converts just that one.
    w.fileList()->setChecked(1, false);

    select(w, 0);
    const QStringList entries = trackEntries(w);
    // Auto plus the two tracks.
    ASSERT_EQ(entries.size(), 3) << entries.join(q(" | ")).toStdString();
    EXPECT_EQ(entries[0], q("Auto (first audio track)"));
    EXPECT_EQ(entries[1], q("1: AAC - 128 kbit/s - Channels: 2 - Language: (undefined)"));
    EXPECT_EQ(entries[2], q("2: AAC - 96 kbit/s - Channels: 1 - Language: (undefined)"));

    // The choice survives selecting the same file again.
    w.audioPanel()->m_cbAudioTrackNo->setCurrentIndex(2);
    select(w, 0);
    EXPECT_EQ(w.audioPanel()->m_cbAudioTrackNo->currentIndex(), 2);

    // Auto channels make a stereo MP3 whatever the source; "1 - Mono" keeps the mono track mono.
    // Either way the MP3 is the second track: it lasts its 2 seconds, not the first one's 3.
    const QString mp3 = outDir + q("/two tracks.mp3");
    // Overwrite lets the second round replace the MP3 made by the first.
    w.outputPanel()->m_cbOutputExists->setCurrentIndex(1); // overwrite
    // Item 0 (automatic channels) must give a stereo MP3, item 1 (mono) a mono one.
    for (const auto &[channelsItem, expected] : {std::pair{0, "mp3,2"}, std::pair{1, "mp3,1"}}) {
        SCOPED_TRACE(expected);
        w.audioPanel()->m_cbAudioChannels->setCurrentIndex(channelsItem);
        w.actConvertExecute();
        ASSERT_TRUE(waitForBatch(p.batch()));
        // A finished row is accepted with a status beginning "OK" or reading "Done".
        ASSERT_TRUE(w.fileList()->rec(0).status.text().startsWith(q("OK")) ||
                    w.fileList()->rec(0).status.text() == q("Done"))
            << w.fileList()->rec(0).status.text().toStdString();
        const QStringList ran = p.batch().lastEncodingParams().onePassArgs;
        // The word after "-map" is "0:1": input 0, zero-based stream 1, i.e. the second track.
        EXPECT_EQ(ran.value(ran.indexOf(q("-map")) + 1), q("0:1"));
        const testsupport::ToolResult probe = testsupport::runTool(
            q("ffprobe"), {q("-v"), q("error"), q("-select_streams"), q("a:0"), q("-show_entries"),
                           q("stream=codec_name,channels:format=duration"), q("-of"), q("csv=p=0"), mp3});
        // ffprobe prints a stream line (codec, channels) and a format line (duration), hence two
        // lines.
        const QStringList out = QString::fromUtf8(probe.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(out.size(), 2) << probe.output.toStdString();
        EXPECT_EQ(out[0].trimmed(), q(expected));
        // 2.0 ± 0.2 s tells the second track (2 s) apart from the first (3 s).
        EXPECT_NEAR(out[1].toDouble(), 2.0, 0.2);
    }

    // Another file with fewer tracks resets the choice.
    select(w, 1);
    // The one-track file gives two entries, and the earlier index 2 no longer exists, so Auto is
    // chosen.
    EXPECT_EQ(trackEntries(w).size(), 2);
    EXPECT_EQ(w.audioPanel()->m_cbAudioTrackNo->currentIndex(), 0);
}

// Each file keeps the track chosen for it: selecting another row and coming back shows it again, the
// list shows it, and the batch maps each file's own track (seen in what FFmpeg was really given).
TEST_F(InspectionWindowsTest, EachRowConvertsItsOwnAudioTrack) {
    const QString first = copy(s_two, q("first.m4a"));
    const QString second = copy(s_two, q("second.m4a"));
    const QString log = work(q("ffmpeg-calls.txt"));
    const QString wrapper = work(q("logging-ffmpeg"));
    // The script appends each argument followed by '|' to the log, ends the line, then runs the
    // real ffmpeg with the same arguments so the conversion still happens; %1 is the log path.
    ASSERT_TRUE(TextFile::writeBytes(wrapper, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" >> '%1'\n"
                                                             "printf '\\n' >> '%1'\nexec ffmpeg \"$@\"\n")
                                                  .arg(log)
                                                  .toUtf8()));
    // Without owner execute the program could not start the script.
    ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The -ffmpeg= argument points the program at the logging script.
    DesktopProgram p({q("-ffmpeg=") + wrapper, first, second}, appDir());
    MainWindow &w = p.mainWindow();
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(work(q("out")));

    select(w, 0);
    w.audioPanel()->m_cbAudioTrackNo->setCurrentIndex(2);
    select(w, 1);
    // The second file starts at Auto; the first file's choice does not carry over.
    EXPECT_EQ(w.audioPanel()->m_cbAudioTrackNo->currentIndex(), 0);
    w.audioPanel()->m_cbAudioTrackNo->setCurrentIndex(1);
    select(w, 0);
    EXPECT_EQ(w.audioPanel()->m_cbAudioTrackNo->currentIndex(), 2);
    const FileListModel &files = *w.fileList();
    // The track column shows each row's chosen number: index 2 in the box is track "2", index 1 is
    // track "1".
    EXPECT_EQ(files.data(files.index(0, FileListModel::ColTrack)).toString(), q("2"));
    EXPECT_EQ(files.data(files.index(1, FileListModel::ColTrack)).toString(), q("1"));
    EXPECT_FALSE(files.data(files.index(0, FileListModel::ColDuration)).toString().isEmpty());

    w.actConvertExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));
    EXPECT_EQ(p.batch().errorCount(), 0);
    // Each log line is one start of the script; the values after the first "-i" and the first
    // "-map" are paired, and lines lacking either, such as the empty one after the final newline,
    // are skipped.
    QHash<QString, QString> mapOf; // input -> the stream mapped
    for (const QString &line : QString::fromUtf8(testsupport::readAll(log)).split(QLatin1Char('\n'))) {
        const QStringList args = line.split(QLatin1Char('|'));
        const qsizetype input = args.indexOf(q("-i"));
        const qsizetype map = args.indexOf(q("-map"));
        if (input >= 0 && map >= 0)
            mapOf.insert(args.value(input + 1), args.value(map + 1));
    }
    // Track 2 of the first file maps as zero-based "0:1", track 1 of the second as "0:0".
    EXPECT_EQ(mapOf.value(first), q("0:1")) << mapOf.keys().join(q(", ")).toStdString();
    EXPECT_EQ(mapOf.value(second), q("0:0"));
}

TEST_F(InspectionWindowsTest, FileInfoShowsFFmpegAndMediaInfoValuesAndSavesTheReport) {
    const QString file = copy(s_tagged, q("tagged ü.m4a"));
    DesktopProgram p({file}, appDir());
    MainWindow &w = p.mainWindow();
    FileInfoWindow *fi = w.fileInfoWindow();
    // With nothing selected, showing the window selects the first row.
    w.actShowHideFileInfoExecute(); // no row selected: the first one is
    ASSERT_TRUE(fi->isVisible());
    // Idle probe alone is not enough: the window is only filled once the stream count has text.
    ASSERT_TRUE(waitUntil([&] {
        return !w.selectionProbe()->isBusy() && !fi->m_numberOfAudioStreams.value->text().isEmpty();
    }));

    EXPECT_EQ(fi->m_lblFileName->text(), q("tagged ü.m4a"));
    EXPECT_EQ(fi->m_lblDirectory->text(), workDir());
    EXPECT_TRUE(fi->problem().isEmpty());
    // MediaInfo's words: the container and the application; FFmpeg's: the stream lines.
    EXPECT_TRUE(fi->m_format.value->text().startsWith(q("MPEG-4")))
        << fi->m_format.value->text().toStdString();
    EXPECT_TRUE(fi->m_encodedApplication.value->text().startsWith(q("Lavf")));
    EXPECT_EQ(fi->m_numberOfAudioStreams.value->text(), q("1"));
    EXPECT_EQ(fi->m_numberOfDataStreams.value->text(), mediaInfo(file, "General;%StreamCount%"));
    // The tagged file was made from a 2 s tone.
    EXPECT_EQ(fi->m_duration.value->text(), q("00:00:02.00"));
    EXPECT_EQ(fi->m_audioCodec.value->text(), mediaInfo(file, "Audio;%Format%"));
    EXPECT_EQ(fi->m_audioCodec.value->text(), q("AAC"));
    EXPECT_EQ(fi->m_channels.value->text(), q("1"));
    EXPECT_EQ(fi->m_samplingRate.value->text(), q("44 100 Hz"));
    EXPECT_EQ(fi->m_audioStreamIndex.value->text(), q("0"));
    // One audio stream leaves nothing to choose, so the chooser is off.
    EXPECT_FALSE(fi->m_cbAudioStreamNo->isEnabled());
    // Two streams: the audio and the PNG cover picture.
    ASSERT_EQ(fi->m_val->topLevelItemCount(), 2);
    EXPECT_TRUE(fi->m_val->topLevelItem(0)->text(0).startsWith(q("Stream #0:0")));
    EXPECT_TRUE(fi->m_val->topLevelItem(0)->text(1).startsWith(q("Audio: aac")));
    EXPECT_TRUE(fi->m_val->topLevelItem(1)->text(1).startsWith(q("Video: png")));

    // The names open the file and its folder through the desktop.
    fi->lblFileNameClick();
    // The file label opens the file, the folder label the folder, recorded in that order.
    fi->lblDirectoryClick();
    EXPECT_EQ(m_recording.m_opened, (QStringList{file, workDir()}));

    // The save dialog will answer with this path.
    m_recording.m_saveFileAnswer = work(q("report.txt"));
    QSignalSpy saved(fi, &FileInfoWindow::reportSaved);
    fi->actSaveExecute();
    // The fresh probe runs beside the window; the report follows it.
    ASSERT_TRUE(saved.wait(20000));
    EXPECT_EQ(saved.at(0).at(0).toString(), m_recording.m_saveFileAnswer);
    EXPECT_TRUE(saved.at(0).at(1).toBool());
    // The suggested name is the input's full path with "_info.txt" appended.
    EXPECT_EQ(m_recording.m_lastSave.selectFile, file + q("_info.txt"));
    EXPECT_TRUE(m_recording.m_messages.isEmpty()) << m_recording.m_messages.join(q("\n")).toStdString();
    const QByteArray bytes = testsupport::readAll(m_recording.m_saveFileAnswer);
    // Equal counts mean every '\n' is preceded by '\r'.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')); // CR LF throughout
    QStringList lines;
    ASSERT_TRUE(TextFile::readLines(m_recording.m_saveFileAnswer, &lines));
    const QString sep(71, QLatin1Char('-'));
    // A report line is the description, a space and the value, exactly as shown in the window.
    const auto shown = [](const FileInfoWindow::Pair &pair) {
        return pair.desc->text() + QLatin1Char(' ') + pair.value->text();
    };
    const QStringList head{
        q("Sondrik 1.0 - Video file information report"),
        QString(),
        q("File: ") + file,
        QString(),
        sep,
        q("GENERAL INFO"),
        QString(),
        shown(fi->m_fileSize),
        shown(fi->m_duration),
        shown(fi->m_overallBitrate),
        shown(fi->m_format),
        shown(fi->m_encodedApplication),
        shown(fi->m_numberOfDataStreams),
        shown(fi->m_numberOfAudioStreams),
        QString(),
        sep,
        q("AUDIO STREAM 1"),
        shown(fi->m_audioCodec),
        shown(fi->m_audioProfile),
        shown(fi->m_audioBitrate),
        shown(fi->m_channels),
        shown(fi->m_samplingRate),
        shown(fi->m_bitsPerSample),
        shown(fi->m_audioFrames),
        shown(fi->m_audioLanguage),
        shown(fi->m_audioStreamSize),
        shown(fi->m_audioEncodedLibrary),
        shown(fi->m_audioStreamIndex),
        QString(),
        sep,
        q("DATA STREAMS:"),
        q("   1: ") + fi->m_val->topLevelItem(0)->text(0) + q(" - ") + fi->m_val->topLevelItem(0)->text(1),
        q("   2: ") + fi->m_val->topLevelItem(1)->text(0) + q(" - ") + fi->m_val->topLevelItem(1)->text(1)};
    EXPECT_EQ(lines, head);
    // Index 7 is the first value line after title, blank, "File:", blank, separator, "GENERAL
    // INFO" and blank.
    EXPECT_EQ(lines[7], q("File size: ") + fi->m_fileSize.value->text());
    // Index 23 is the audio frames row, the eleventh line after "AUDIO STREAM 1" at index 16...
    // counting from index 17 (codec) it is the seventh value.
    EXPECT_TRUE(lines[23].startsWith(q("Samples: ~ "))) << lines[23].toStdString();

    // A target that cannot be written: an error box and no file.
    for (const QString &target : {work(q("no such folder/report.txt")), workDir()}) {
        m_recording.m_messages.clear();
        saved.clear();
        fi->saveReportTo(target);
        ASSERT_TRUE(saved.wait(20000));
        EXPECT_FALSE(saved.at(0).at(1).toBool());
        EXPECT_EQ(m_recording.m_messages.size(), 1);
        // Neither failure leaves a file at the target.
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
    // Hidden files are listed too, so a leftover temporary file from the failed saves would show
    // here.
    EXPECT_EQ(QDir(workDir()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{q("report.txt"), q("tagged ü.m4a")}));

    // Gone files open nothing; Escape hides the window.
    QFile::remove(file);
    m_recording.m_opened.clear();
    // The file is gone, so the click opens nothing.
    fi->lblFileNameClick();
    EXPECT_TRUE(m_recording.m_opened.isEmpty());
    // The window's Escape action hides it.
    fi->m_actEsc->trigger();
    EXPECT_FALSE(fi->isVisible());
}

TEST_F(InspectionWindowsTest, CommandLineWindowShowsWhatRunsAndFollowsTheSettings) {
    // A name a shell would take apart in every way.
    const QString file = copy(s_tone, q("-x 'q' \"d\" $HOME `ls` ü!.m4a"));
    DesktopProgram p({file}, appDir());
    MainWindow &w = p.mainWindow();
    const QString outDir = work(q("out"));
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(outDir);
    CmdLineWindow *cl = w.cmdLineWindow();

    // Nothing selected: the placeholders.
    w.actShowCmdLineExecute();
    ASSERT_TRUE(cl->isVisible());
    // Without a selection the input and output appear as quoted placeholders.
    EXPECT_TRUE(cl->commandText().contains(q("-i \"<input_file>\""))) << cl->commandText().toStdString();
    // The defaults show as 128k and two channels.
    EXPECT_TRUE(cl->commandText().endsWith(q(" -b:a 128k -ac 2 \"<output_file.mp3>\"")));

    select(w, 0);
    ASSERT_FALSE(cl->commandText().isEmpty());
    const QString shown = cl->commandText();
    EXPECT_TRUE(cl->problem().isEmpty());

    w.actConvertExecute();

    ASSERT_TRUE(waitForBatch(p.batch()));
    ASSERT_EQ(w.fileList()->rec(0).status.text(), q("Done"));
    const EncodingParams &ran = p.batch().lastEncodingParams();
    // The program path followed by the arguments the batch really ran.
    QStringList expected = QStringList{ran.ffmpeg} + ran.onePassArgs;
    // FFmpeg wrote a temporary file beside the output, renamed into place once complete.
    const QString written = outDir + q("/-x 'q' \"d\" $HOME `ls` ü!.mp3");
    EXPECT_TRUE(QFileInfo(written).isFile());
    EXPECT_EQ(QFileInfo(expected.last()).absolutePath(), QFileInfo(written).absolutePath());
    // The output FFmpeg was given is a temporary path in the output folder, gone after the rename;
    // the window shows a placeholder there instead, hence the replacement below.
    EXPECT_FALSE(QFileInfo::exists(expected.last()));
    expected.last() = q("<output_file.mp3>");
    // Word for word, the shell's reading of the shown text must equal what was run.
    EXPECT_EQ(shellWords(shown), expected) << shown.toStdString();

    // A setting changed while the window is open is in the command at once.
    QComboBox *bitrate = w.audioPanel()->m_cbAudioBitrate;
    bitrate->setCurrentIndex(bitrate->findText(q("192")));
    // The command is waited for, since the window's update is not assumed to happen at once.
    ASSERT_TRUE(waitUntil([&] { return cl->commandText().contains(q(" -b:a 192k ")); }));
    // 192k must sit in the word position 32k held in the command that ran.
    EXPECT_EQ(shellWords(cl->commandText()).indexOf(q("192k")), expected.indexOf(q("32k")))
        << cl->commandText().toStdString();

    // F2 again hides it; Escape too.
    w.actShowCmdLineExecute();
    EXPECT_FALSE(cl->isVisible());
}

TEST_F(InspectionWindowsTest, FilesThatCannotBeProbedClearTheWindowsAndSaySo) {
    const QString gone = copy(s_tone, q("gone.m4a"));
    DesktopProgram p(
        {copy(s_two, q("two.m4a")), copy(s_silent, q("silent.mp4")), copy(s_text, q("notes.m4a")), gone},
        appDir());
    // The row stays in the list while the file is gone, so its probe meets a missing file.
    QFile::remove(gone); // deleted after it was added
    MainWindow &w = p.mainWindow();
    FileInfoWindow *fi = w.fileInfoWindow();
    CmdLineWindow *cl = w.cmdLineWindow();
    w.actShowHideFileInfoExecute();
    // Both windows are open before selecting, so every selection below updates them.
    w.actShowCmdLineExecute();
    select(w, 0);
    ASSERT_EQ(fi->m_numberOfAudioStreams.value->text(), q("2"));
    ASSERT_EQ(trackEntries(w).size(), 3);
    // The second stream of the two-track file is the mono one.
    fi->m_cbAudioStreamNo->setCurrentIndex(1);
    EXPECT_EQ(fi->m_channels.value->text(), q("1"));

    // No audio: the window says 0 streams and shows no stream; only the automatic track remains.
    select(w, 1);
    EXPECT_EQ(fi->m_lblFileName->text(), q("silent.mp4"));
    EXPECT_TRUE(fi->problem().isEmpty());
    EXPECT_EQ(fi->m_numberOfAudioStreams.value->text(), q("0"));
    EXPECT_EQ(fi->m_audioCodec.value->text(), QString());
    EXPECT_EQ(fi->m_channels.value->text(), QString());
    EXPECT_EQ(fi->m_cbAudioStreamNo->count(), 0);
    EXPECT_EQ(trackEntries(w), QStringList{q("Auto (first audio track)")});
    // A command is still built for a file with no audio.
    EXPECT_TRUE(cl->commandText().contains(q("silent.mp4")));
    EXPECT_TRUE(cl->problem().isEmpty());

    struct Case {
        int row;
        const char *name;
        QString reason; // FFmpeg's own text, or Qt's error text
    };
    // Text in a media-named file gets FFmpeg's own message; the removed file gets the system's "no
    // such file" text.
    const Case cases[] = {{2, "notes.m4a", q("Invalid data found when processing input")},
                          {3, "gone.m4a", qt_error_string(ENOENT)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(w, 0); // values of a good file first, so stale ones would show
        select(w, c.row);
        EXPECT_EQ(fi->m_lblFileName->text(), q(c.name));
        EXPECT_TRUE(fi->problem().contains(c.reason)) << fi->problem().toStdString();
        // Every listed value must be empty, not left over from the good file selected just before.
        for (const FileInfoWindow::Pair *pair :
             {&fi->m_fileSize, &fi->m_duration, &fi->m_format, &fi->m_numberOfAudioStreams, &fi->m_audioCodec,
              &fi->m_channels, &fi->m_audioFrames})
            EXPECT_EQ(pair->value->text(), QString()) << pair->desc->text().toStdString();
        EXPECT_EQ(fi->m_val->topLevelItemCount(), 0);
        // Nothing to save, so saving is off.
        EXPECT_FALSE(fi->m_actSave->isEnabled());
        EXPECT_EQ(trackEntries(w), QStringList{q("Auto (first audio track)")});
        EXPECT_TRUE(cl->problem().contains(c.reason)) << cl->problem().toStdString();
        EXPECT_TRUE(cl->commandText().contains(q(c.name)));
        // No known duration, so starting from 50% is off.
        EXPECT_FALSE(w.mainActions().miStartF[5]->isEnabled());
    }
}

TEST_F(InspectionWindowsTest, StartFromHalfPlaysFromHalfTheDuration) {
    // The dummy SDL drivers let the player run without a display or sound device; ScopedEnv
    // restores both afterwards.
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    // The canonical path is compared with the executable path reported for each child process.
    const QString ffplay = QFileInfo(QStandardPaths::findExecutable(q("ffplay"))).canonicalFilePath();
    ASSERT_FALSE(ffplay.isEmpty());
    const QString file = copy(s_tone, q("ten seconds.m4a"));
    DesktopProgram p({file}, appDir());
    MainWindow &w = p.mainWindow();
    ASSERT_EQ(w.mainActions().miStartF.size(), 10);
    // Index 5 is the 50% item checked throughout this test.
    EXPECT_EQ(w.mainActions().miStartF[5]->text(), q("Start from 50%"));
    // No duration known before a file is probed.
    EXPECT_FALSE(w.mainActions().miStartF[5]->isEnabled());
    select(w, 0);
    ASSERT_TRUE(w.mainActions().miStartF[5]->isEnabled());
    // Off while a batch has the window's commands off.
    w.disableAll();
    EXPECT_FALSE(w.mainActions().miStartF[5]->isEnabled());
    w.enableAll();
    ASSERT_TRUE(w.mainActions().miStartF[5]->isEnabled());

    // The player is looked for between events; once found, its arguments are read from the system
    // and it is stopped.
    QStringList playerArgs;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Each tick looks at this test process's children; the first whose executable is the
        // player is read and then stopped.
        for (const qint64 pid : childProcessIds(::getpid())) {
            if (getProcessExePath(pid) != ffplay)
                continue;
            poll.stop();
            // /proc/<pid>/cmdline holds the arguments separated by NULs.
            const QByteArray cmdline = testsupport::readAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
            for (const QByteArray &arg : cmdline.split('\0'))
                playerArgs << QString::fromUtf8(arg);
            w.closePreview();
            return;
        }
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    // If the player is never found, the failure is recorded and any running player is killed so
    // the test cannot hang.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the player did not start or was not stopped";
        terminateApp(ffplay);
    });
    guard.start(60000);
    w.mainActions().miStartF[5]->trigger();
    // Play returns at once; the player runs beside the window.
    EXPECT_TRUE(waitUntil([&] { return !poll.isActive(); }, 60000));
    // Killed again in case closing the preview left it running.
    terminateApp(ffplay);

    const qsizetype ss = playerArgs.indexOf(q("-ss"));
    ASSERT_GE(ss, 0) << playerArgs.join(q(" ")).toStdString();
    // Half of the 10 s tone is 5 s, written as "0005.000".
    EXPECT_EQ(playerArgs.value(ss + 1), q("0005.000"));
    // No "-t": playback runs to the end of the file.
    EXPECT_FALSE(playerArgs.contains(q("-t")));
    EXPECT_EQ(playerArgs.value(playerArgs.indexOf(q("-i")) + 1), file);
}

TEST_F(InspectionWindowsTest, ProbeOutputOfAnyShapeNeverUpsetsTheWindows) {
    // Pieces of FFmpeg's description, shuffled, cut and repeated.
    const QStringList pieces{
        q("Input #0, mov,mp4,m4a, from 'x':"),
        q("  Duration: 00:00:03.00, start: 0.000000, bitrate: 234 kb/s"),
        q("  Duration: N/A, bitrate: N/A"),
        q("  Duration: 99:99:99.99, start: -5, bitrate: -1 kb/s"),
        q("  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 127 kb/s"),
        q("  Stream #0:1: Audio: mp3 (MP3), 0 Hz, 255 channels, s16p, 99999999999 kb/s"),
        q("  Stream #0:999(eng): Video: h264, yuv420p(tv, bt709, progressive), 1x1, 1e9 fps"),
        q("  Stream #0:2: Audio:"),
        q("Stream #"),
        q("Stream #0:"),
        q(":::"),
        q("Audio: , , ,"),
        q("\u00e9\u65e5\u0000\ufffd"),
        QString(300, QLatin1Char(',')),
        q("kb/s kb/s"),
        q("    Metadata:"),
        q("      title           : x : y")};
    // A fixed seed makes every run produce the same 300 rounds.
    QRandomGenerator random(20261213);
    AppParams params;
    MainWindow w{params};
    // A main window with no files, only to get its file-information window.
    w.formCreate({}, appDir());
    FileInfoWindow *fi = w.fileInfoWindow();
    for (int round = 0; round < 300; ++round) {
        QStringList lines;
        // Between 0 and 119 lines per round.
        const int count = random.bounded(0, 120);
        for (int i = 0; i < count; ++i) {
            QString line = pieces[random.bounded(int(pieces.size()))];
            // One line in four is cut to a random length from 0 up to its full size.
            if (random.bounded(4) == 0)
                line = line.left(random.bounded(int(line.size()) + 1));
            lines << line;
        }
        VideoFileInfo info;
        info.fileName = q("/x/y.m4a");
        parseFFmpegProbeLines(lines, info);
        // Every seventh round the stream count is overwritten with any value up to 255, unrelated
        // to the parsed streams.
        if (round % 7 == 0)
            info.numberOfAudioStreams = uint8_t(random.bounded(256));
        // Stream indices include -1 and numbers past any count the info can hold.
        for (int stream : {-1, 0, 1, 2, 48, 49, 255})
            fi->updateList(info, stream);
        // Selects the last entry; with an empty chooser the index is -1.
        fi->m_cbAudioStreamNo->setCurrentIndex(fi->m_cbAudioStreamNo->count() - 1);
        EncoderSettings s = defaultEncoderSettings();
        // A track number up to 299, far beyond any file's tracks.
        s.audioTrack = random.bounded(0, 300);
        EXPECT_FALSE(commandLineWindowText(s, info, params, info.fileName).isEmpty());
        // However many streams the parse claims, the track list never exceeds MaxAudioStreams.
        EXPECT_LE(audioTrackEntries(info).size(), MaxAudioStreams);
        // The report keeps at least 14 lines whatever the input.
        EXPECT_GE(fileInfoReport(info.fileName, fi->shownGeneral(), info, fi->shownRows()).size(), 14);
    }
}

TEST_F(InspectionWindowsTest, ActionsAndTheBitrateTableAreReachable) {
    DesktopProgram p({copy(s_tone, q("a.m4a"))}, appDir());
    MainWindow &w = p.mainWindow();
    // The tool button and the keys reach the windows.
    EXPECT_TRUE(w.actions().contains(w.mainActions().actShowHideFileInfo));
    EXPECT_TRUE(w.actions().contains(w.mainActions().actShowCmdLine));
    EXPECT_TRUE(w.mainActions().mnuEncoder->actions().contains(w.mainActions().mnuStartFrom->menuAction()));
    EXPECT_TRUE(w.mainActions().mnuFileList->actions().contains(w.mainActions().actShowHideFileInfo));
    EXPECT_TRUE(w.mainActions().popLv->actions().contains(w.mainActions().actShowHideFileInfo));
    // The tool button toggles the window: a second click hides it.
    w.mainActions().btnFileInfo->click();
    EXPECT_TRUE(w.fileInfoWindow()->isVisible());
    w.mainActions().btnFileInfo->click();
    EXPECT_FALSE(w.fileInfoWindow()->isVisible());
    w.mainActions().actShowCmdLine->trigger();
    EXPECT_TRUE(w.cmdLineWindow()->isVisible());

    // The "Info" button shows the bitrate table shipped with the program in a window of its own,
    // not in whatever the desktop opens text files with.
    const QString shipped = testsupport::binDir() + q("/data/audio_bitrates.txt");
    ASSERT_TRUE(QFileInfo(shipped).size() > 0);
    QDir().mkpath(QFileInfo(w.appParams().audioBitratesFile).absolutePath());
    ASSERT_TRUE(QFile::copy(shipped, w.appParams().audioBitratesFile));
    m_recording.m_opened.clear();
    w.btnInfoAudioBitratesClick();
    // Nothing goes to the desktop's opener; a viewer window is made instead.
    EXPECT_TRUE(m_recording.m_opened.isEmpty());
    auto *table = w.findChild<TextViewerWindow *>();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->m_text->toPlainText().trimmed(),
              QString::fromUtf8(testsupport::readAll(shipped)).trimmed());

    // Help > Home page without a configured home page shows the README shipped with the program.
    const QString readme = testsupport::binDir() + q("/data/README.md");
    ASSERT_TRUE(QFileInfo(readme).size() > 0);
    // The README is put where the manual file is expected.
    ASSERT_TRUE(QFile::copy(readme, w.appParams().manualFile));
    w.mainActions().actGoToHomePage->trigger();
    EXPECT_TRUE(m_recording.m_opened.isEmpty());
    const QList<TextViewerWindow *> viewers = w.findChildren<TextViewerWindow *>();
    ASSERT_EQ(viewers.size(), 2);
    // The new viewer is whichever of the two is not the bitrate table; their order is not assumed.
    TextViewerWindow *manual = viewers.at(0) == table ? viewers.at(1) : viewers.at(0);
    EXPECT_TRUE(manual->isVisible());
    EXPECT_TRUE(manual->m_text->toPlainText().contains(q("GNU parallel")));
    // A missing file is said to be missing rather than showing an empty window.
    m_recording.m_opened.clear();
    table->hide();
    // With the file removed, the viewer stays hidden and the path is handed to the desktop's
    // opener.
    ASSERT_TRUE(QFile::remove(w.appParams().audioBitratesFile));
    w.btnInfoAudioBitratesClick();
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(m_recording.m_opened, QStringList{w.appParams().audioBitratesFile});
}

} // namespace

namespace {

TEST_F(InspectionWindowsTest, WithoutFFmpegTheWindowsSaySoAndF10Warns) {
    const QString file = copy(s_tone, q("a.m4a"));
    DesktopProgram p({file}, appDir());
    MainWindow &w = p.mainWindow();
    // The setting points at a missing program and PATH at a missing folder, so no lookup can find
    // FFmpeg.
    w.appParams().ffmpeg = work(q("nowhere/ffmpeg"));
    ScopedEnv path("PATH", work(q("nowhere")).toUtf8()); // no ffmpeg anywhere

    w.actShowCmdLineExecute();
    select(w, 0);
    // The command window reports the system's "no such file" text.
    EXPECT_TRUE(w.cmdLineWindow()->problem().contains(qt_error_string(ENOENT)))
        << w.cmdLineWindow()->problem().toStdString();
    EXPECT_EQ(trackEntries(w), QStringList{q("Auto (first audio track)")});

    w.actShowHideFileInfoExecute();
    EXPECT_TRUE(w.fileInfoWindow()->isVisible());
    // Showing the file information brings exactly one message box.
    ASSERT_EQ(m_recording.m_messages.size(), 1);
    EXPECT_TRUE(m_recording.m_messages[0].startsWith(q("Could not find FFmpeg encoder!")));
    EXPECT_EQ(w.fileInfoWindow()->m_lblFileName->text(), q("a.m4a"));
    // No probe ran, so the stream count stays empty while the file name is still shown.
    EXPECT_EQ(w.fileInfoWindow()->m_numberOfAudioStreams.value->text(), QString());
}

} // namespace

// Selecting file after file starts no process: the description is made inside the program, and the
// FFmpeg found (a logging copy in the tools folder) is asked for its version once at most.
TEST_F(InspectionWindowsTest, SelectingFilesStartsNoProcess) {
    const QString log = work(q("starts.log"));
    const QString wrapper = appDir() + q("/tools/FFmpeg/ffmpeg");
    ASSERT_TRUE(QDir().mkpath(appDir() + q("/tools/FFmpeg")));
    // The script logs only its first argument per start, then runs the real ffmpeg.
    ASSERT_TRUE(testsupport::writeAll(wrapper, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toUtf8() +
                                                   "'\nexec ffmpeg \"$@\"\n"));
    // Owner execute is added to the permissions the file already has.
    QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner);
    QStringList files;
    // Zero-padded to two digits: "tone 00.m4a" to "tone 49.m4a".
    for (int i = 0; i < 50; ++i)
        files << copy(s_tone, QStringLiteral("tone %1.m4a").arg(i, 2, 10, QLatin1Char('0')));
    DesktopProgram p(files, appDir());
    MainWindow &w = p.mainWindow();
    // The program must pick the script in its tools folder over any other FFmpeg.
    ASSERT_EQ(getFFmpegExe(w.appParams()), wrapper);
    w.actShowHideFileInfoExecute();
    for (int row = 0; row < 50; ++row) {
        select(w, row);
        // Each copy is the 10 s tone.
        ASSERT_EQ(w.fileInfoWindow()->m_duration.value->text(), q("00:00:10.00")) << row;
    }
    const QStringList starts =
        QString::fromUtf8(testsupport::readAll(log)).split(q("\n"), Qt::SkipEmptyParts);
    // At most one start (the version query); none with "-i", so no file was probed by starting
    // FFmpeg.
    EXPECT_LE(starts.size(), 1) << starts.join(q(" ")).toStdString();
    EXPECT_EQ(starts.filter(q("-i")).size(), 0);
}
