// Convert through the real windows and the real FFmpeg: row statuses, Abort, closing during a batch
// and the unattended run.

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include "engine/BatchDriver.h"
#include "filelist/FileListModel.h"
#include "gui/desktop/DesktopProgram.h"
#include "gui/mainwindow/AdditionalPanel.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/OutputPanel.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/ProgressWindow.h"
#include "lang/AppStrings.h"
#include "util/IniFile.h"
#include "util/SystemServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>

#include <functional>

using guitest::MainWindowFixture;

namespace {

class DesktopConvertTest : public MainWindowFixture {
protected:
    void SetUp() override {
        for (const char *name : {"first.m4a", "second.m4a"}) {
            const QString path = work(QString::fromLatin1(name));
            ASSERT_TRUE(testsupport::makeTone(path, 1.0, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
            m_inputs << path;
        }
        m_outDir = work(QStringLiteral("out"));
    }

    QStringList statuses(DesktopProgram &p) const {
        QStringList s;
        FileListModel *files = p.mainWindow().fileList();
        for (int i = 0; i < files->count(); ++i)
            s << files->rec(i).status.text();
        return s;
    }

    // Runs `what` once, the moment a row's status turns to "Converting".
    static void whenConverting(DesktopProgram &p, std::function<void()> what) {
        FileListModel *files = p.mainWindow().fileList();
        auto once = std::make_shared<bool>(false);
        QObject::connect(
            files, &QAbstractItemModel::dataChanged, files, [files, what, once](const QModelIndex &topLeft) {
                if (*once || files->rec(topLeft.row()).status.text() != QStringLiteral("Converting"))
                    return;
                *once = true;
                what();
            });
    }

    // The tests of one file at a time: the second file waits for the first.
    static void oneAtATime(MainWindow &w) {
        w.additionalPanel()->m_cbSimultaneousConversions->setCurrentIndex(1);
    }

    QStringList arguments() const { return QStringList{QStringLiteral("-outdir=") + m_outDir} + m_inputs; }

    QStringList m_inputs;
    QString m_outDir;
};

TEST_F(DesktopConvertTest, ConvertsBothCheckedFiles) {
    DesktopProgram p(m_inputs, appDir());
    MainWindow &w = p.mainWindow();
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(m_outDir);
    bool progressShown = false;
    bool controlsOff = false;
    whenConverting(p, [&] {
        progressShown = p.progressWindow().isVisible();
        controlsOff = !w.mainActions().actConvert->isEnabled() && !w.listView()->isEnabled();
    });

    w.actConvertExecute();

    ASSERT_TRUE(waitForBatch(p.batch()));

    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}));
    EXPECT_TRUE(QFileInfo(m_outDir + QStringLiteral("/first.mp3")).size() > 0);
    EXPECT_TRUE(QFileInfo(m_outDir + QStringLiteral("/second.mp3")).size() > 0);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(controlsOff);
    // Back on after the batch.
    EXPECT_TRUE(w.mainActions().actConvert->isEnabled());
    EXPECT_TRUE(w.listView()->isEnabled());
    EXPECT_TRUE(m_scripted.m_messages.isEmpty());
    // What happened, where the user looks when the progress window has gone.
    EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("2 converted, 0 failed, 0 skipped"));
    EXPECT_EQ(p.progressWindow().m_lblStatus->text(), QStringLiteral("2 converted, 0 failed, 0 skipped"));
    // The title is the program's again, not the last file's percentage.
    EXPECT_EQ(w.windowTitle(), MainWindow::title());
}

TEST_F(DesktopConvertTest, ShutDownIsConfirmedOncePerBatch) {
    struct Case {
        bool answer;
        int powerOffs;
        int itemAfter;
    };
    for (const Case c : {Case{false, 0, 0}, Case{true, 1, 2}}) {
        SCOPED_TRACE(c.answer ? "yes" : "no");
        testsupport::PowerOffRecorder power;
        ScopedPowerOffService scoped(&power);
        m_scripted.m_questions.clear();
        m_scripted.m_questionAnswer = c.answer;
        DesktopProgram p(m_inputs, appDir());
        MainWindow &w = p.mainWindow();
        w.outputPanel()->m_rbOutDir->click();
        w.outputPanel()->m_edOutDir->setText(m_outDir +
                                             (c.answer ? QStringLiteral("/yes") : QStringLiteral("/no")));
        w.additionalPanel()->setAfterConversion(2);
        EXPECT_EQ(w.additionalPanel()->m_cbAfterConversion->currentText(),
                  QStringLiteral("Shut down the computer"));

        w.actConvertExecute();

        ASSERT_TRUE(waitForBatch(p.batch()));

        EXPECT_EQ(m_scripted.m_questions.size(), 1);
        EXPECT_EQ(power.m_calls, c.powerOffs);
        EXPECT_EQ(w.additionalPanel()->afterConversion(), c.itemAfter);
        EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}));
    }
}

TEST_F(DesktopConvertTest, AbortStopsTheBatchAtTheCurrentFile) {
    DesktopProgram p(arguments(), appDir());
    MainWindow &w = p.mainWindow();
    oneAtATime(w);
    bool stayedOff = false;
    whenConverting(p, [&] {
        p.progressWindow().actAbortExecute();
        // The tray menu refreshes the window's states; a running batch keeps its commands off.
        w.initControls();
        stayedOff = !w.mainActions().actConvert->isEnabled();
    });

    // The command line's output directory applies to unattended runs only: into the input folder.
    w.actConvertExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));

    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Aborted"), QStringLiteral("Ready")}));
    EXPECT_TRUE(stayedOff);
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("second.mp3"))));
    EXPECT_EQ(w.lastBatchOutcome(), BatchDriver::Outcome::Aborted);
    EXPECT_TRUE(w.mainActions().actConvert->isEnabled());
}

TEST_F(DesktopConvertTest, ClosingDuringABatchAsksFirst) {
    struct Case {
        bool answer;
        QStringList statuses;
    };
    const Case cases[] = {
        // Yes: the batch stops at the current file, and the settings are saved as at any close.
        {true, {QStringLiteral("Aborted"), QStringLiteral("Ready")}},
        // No: the batch goes on to the end and the window stays.
        {false, {QStringLiteral("Done"), QStringLiteral("Done")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer ? "yes" : "no");
        QFile::remove(iniPath());
        QFile::remove(lastProfilePath());
        m_scripted.m_questions.clear();
        m_scripted.m_questionAnswer = c.answer;
        DesktopProgram p(arguments(), appDir());
        MainWindow &w = p.mainWindow();
        oneAtATime(w);
        whenConverting(p, [&w] { w.close(); });

        w.actConvertExecute();

        ASSERT_TRUE(waitForBatch(p.batch()));

        EXPECT_EQ(m_scripted.m_questions,
                  QStringList{QStringLiteral("A conversion is running. Stop it and quit?")});
        EXPECT_EQ(w.isClosed(), c.answer);
        EXPECT_EQ(statuses(p), c.statuses);
        EXPECT_EQ(QFileInfo::exists(iniPath()), c.answer);
        EXPECT_EQ(QFileInfo::exists(lastProfilePath()), c.answer);
    }
}

// The questions, the end-of-batch line and the remove-selected caption are read from the string table
// when shown, so a language chosen while the program runs reaches them too.
TEST_F(DesktopConvertTest, BatchTextsFollowTheStringTable) {
    const struct {
        bool abort;
        const char *summary;
    } cases[] = {
        {false, "0 übersprungen, 0 fehlgeschlagen, 2 konvertiert"},
        {true, "Abgebrochen – 0 übersprungen, 0 fehlgeschlagen, 0 konvertiert"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.abort ? "aborted" : "finished");
        m_scripted.m_questions.clear();
        m_scripted.m_questionAnswer = false;
        DesktopProgram p(m_inputs, appDir());
        MainWindow &w = p.mainWindow();
        oneAtATime(w);
        MainModuleStrings &s = appStrings.Main;
        s.actRemoveSelected = QStringLiteral("Ausgewählte entfernen");
        s.ConfirmShutDown = QStringLiteral("Danach herunterfahren?\\n\\nWirklich?");
        s.ConfirmQuitDuringBatch = QStringLiteral("Anhalten und beenden?");
        // The numbers in another order than in English: each lands on its own placeholder.
        s.BatchSummary = QStringLiteral("%3 übersprungen, %2 fehlgeschlagen, %1 konvertiert");
        s.BatchSummaryAborted = QStringLiteral("Abgebrochen – %1");
        w.setLang();
        EXPECT_EQ(w.mainActions().actRemoveSelected->text(), QStringLiteral("Ausgewählte entfernen"));

        w.outputPanel()->m_rbOutDir->click();
        w.outputPanel()->m_edOutDir->setText(m_outDir +
                                             (c.abort ? QStringLiteral("/a") : QStringLiteral("/f")));
        w.additionalPanel()->setAfterConversion(2);
        whenConverting(p, [&] {
            w.close();
            if (c.abort)
                p.progressWindow().actAbortExecute();
        });
        w.actConvertExecute();
        ASSERT_TRUE(waitForBatch(p.batch()));

        EXPECT_EQ(m_scripted.m_questions, (QStringList{QStringLiteral("Danach herunterfahren?\n\nWirklich?"),
                                                       QStringLiteral("Anhalten und beenden?")}));
        EXPECT_EQ(w.statusBar()->currentMessage(), QString::fromUtf8(c.summary));
        EXPECT_EQ(p.progressWindow().m_lblStatus->text(), QString::fromUtf8(c.summary));
        appStrings.setEnglish();
    }
}

TEST_F(DesktopConvertTest, UnattendedRunConvertsClosesAndReportsSuccess) {
    QStringList args{QStringLiteral("-autoconvert"), QStringLiteral("-autoclose")};
    args += arguments();
    DesktopProgram p(args, appDir());
    bool progressShown = false;
    whenConverting(p, [&] { progressShown = p.progressWindow().isVisible(); });

    EXPECT_EQ(p.exec(), 0);

    EXPECT_TRUE(p.mainWindow().isClosed());
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(QFileInfo(m_outDir + QStringLiteral("/first.mp3")).size() > 0);
    EXPECT_TRUE(QFileInfo(m_outDir + QStringLiteral("/second.mp3")).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

TEST_F(DesktopConvertTest, SaveBatWritesTheScriptAndConvertsNothing) {
    DesktopProgram p(m_inputs, appDir());
    MainWindow &w = p.mainWindow();
    m_scripted.m_saveFileAnswer.clear(); // cancelled
    w.actSaveBATExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));
    EXPECT_FALSE(p.batch().saveBatMode());

    // The dialog offers the shell script this platform runs, a ".bat" name still chooses that form.
    ASSERT_EQ(m_scripted.m_saveRequests.size(), 1);
    EXPECT_EQ(m_scripted.m_saveRequests[0].defaultSuffix, QStringLiteral("sh"));
    EXPECT_TRUE(m_scripted.m_saveRequests[0].filter.startsWith(QStringLiteral("Shell scripts (*.sh);;")));
    EXPECT_TRUE(m_scripted.m_saveRequests[0].filter.contains(QStringLiteral("*.bat")));
    // No script saved yet: it starts where the input files are, not in the program's folder.
    EXPECT_EQ(m_scripted.m_saveRequests[0].directory, QFileInfo(m_inputs[0]).absolutePath());

    QDir().mkpath(work(QStringLiteral("scripts")));
    const QString script = work(QStringLiteral("scripts/job.bat"));
    m_scripted.m_saveFileAnswer = script;
    w.actSaveBATExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));
    m_scripted.m_saveFileAnswer.clear();
    w.actSaveBATExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));
    EXPECT_EQ(m_scripted.m_saveRequests.last().directory, work(QStringLiteral("scripts")));

    EXPECT_FALSE(p.batch().saveBatMode());
    const QList<QByteArray> lines = testsupport::readAll(script).split('\n');
    // "@echo off", the FFmpeg line, two lines per file, an empty line, "pause", and the final CR LF.
    ASSERT_EQ(lines.size(), 2 + 2 * 2 + 2 + 1);
    EXPECT_EQ(lines.first(), QByteArray("@echo off\r"));
    EXPECT_EQ(lines.at(7), QByteArray("pause\r"));
    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Ready"), QStringLiteral("Ready")}));
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("first.mp3"))));
    EXPECT_FALSE(p.progressWindow().isVisible());
}

// The job list takes the window's output choices and settings; what it cannot do is said in a message.
TEST_F(DesktopConvertTest, JobListFollowsTheWindow) {
    DesktopProgram p(m_inputs, appDir());
    MainWindow &w = p.mainWindow();
    w.fileList()->setChecked(1, false);
    w.outputPanel()->m_rbOutDir->click();
    w.outputPanel()->m_edOutDir->setText(m_outDir);
    w.outputPanel()->m_cbOutputExists->setCurrentIndex(2);
    w.additionalPanel()->m_cbSimultaneousConversions->setCurrentIndex(3);
    const QString list = work(QStringLiteral("jobs.txt"));
    m_scripted.m_saveFileAnswer = list;
    w.mainActions().actSaveJobList->trigger();
    ASSERT_EQ(m_scripted.m_saveRequests.size(), 1);
    EXPECT_EQ(m_scripted.m_saveRequests[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(m_scripted.m_messages.isEmpty())
        << m_scripted.m_messages.join(QLatin1Char('\n')).toStdString();
    const QString text = QString::fromUtf8(testsupport::readAll(list));
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-outdir='") + m_outDir + QLatin1Char('\'')))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" -overwrite=skip "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1Char('\'') + m_inputs[0] + QStringLiteral("'\n"))) << text.toStdString();
    EXPECT_EQ(IniFile(work(QStringLiteral("jobs.profile.ini")))
                  .readInteger(QStringLiteral("ADDITIONAL"), QStringLiteral("SimultaneousConversions"), -1),
              3);
    // Nothing converted, no row touched.
    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Ready"), QStringLiteral("Ready")}));

    // A chosen audio track cannot travel: an error, and the list stays as it was.
    w.audioPanel()->m_cbAudioTrackNo->addItem(QStringLiteral("2"));
    w.audioPanel()->m_cbAudioTrackNo->setCurrentIndex(1);
    w.mainActions().actSaveJobList->trigger();
    ASSERT_EQ(m_scripted.m_messages.size(), 1);
    EXPECT_TRUE(m_scripted.m_messages[0].contains(QStringLiteral("audio track")))
        << m_scripted.m_messages[0].toStdString();
    EXPECT_EQ(QString::fromUtf8(testsupport::readAll(list)), text);
}

} // namespace

// The pattern typed into the output panel: the preview under it names what Convert then writes, and an
// unusable pattern is told there before anything runs.
TEST_F(DesktopConvertTest, NamePatternPreviewIsWhatConvertWrites) {
    const QString tagged = work(QStringLiteral("tagged.m4a"));
    ASSERT_TRUE(testsupport::makeTone(tagged, 1.0,
                                      {QStringLiteral("-c:a"), QStringLiteral("aac"),
                                       QStringLiteral("-metadata"), QStringLiteral("artist=AC/DC"),
                                       QStringLiteral("-metadata"), QStringLiteral("album=Live: 1992"),
                                       QStringLiteral("-metadata"), QStringLiteral("title=What?"),
                                       QStringLiteral("-metadata"), QStringLiteral("track=3")}));
    DesktopProgram p({tagged}, appDir());
    MainWindow &w = p.mainWindow();
    OutputPanel *panel = w.outputPanel();
    panel->m_rbOutDir->click();
    panel->m_edOutDir->setText(m_outDir);
    // Off by default: the name is the source's.
    EXPECT_FALSE(panel->namePatternOn());
    EXPECT_FALSE(panel->m_edNamePattern->isEnabled());

    panel->m_chNamePattern->click();
    panel->m_edNamePattern->setText(QStringLiteral("{artist}/{album}/{track:02} {title}"));
    w.listView()->selectRow(0);
    const QString expected = QStringLiteral("AC_DC/Live: 1992/03 What?.mp3");
    EXPECT_TRUE(panel->m_edNamePattern->isEnabled());
    EXPECT_EQ(panel->m_lblNamePatternPreview->text(), QStringLiteral("Selected file: ") + expected);

    // Safe names follow at once in the preview.
    panel->m_chSafeNames->click();
    EXPECT_EQ(panel->m_lblNamePatternPreview->text(),
              QStringLiteral("Selected file: AC_DC/Live_ 1992/03 What_.mp3"));
    panel->m_chSafeNames->click();

    for (const QString &bad :
         {QStringLiteral("../{title}"), QStringLiteral("{nosuch}"), QStringLiteral("/abs")}) {
        SCOPED_TRACE(bad.toStdString());
        panel->m_edNamePattern->setText(bad);
        EXPECT_TRUE(panel->m_lblNamePatternPreview->text().startsWith(QStringLiteral("Pattern not usable: ")))
            << panel->m_lblNamePatternPreview->text().toStdString();
    }
    panel->m_edNamePattern->setText(QStringLiteral("{artist}/{album}/{track:02} {title}"));

    w.actConvertExecute();
    ASSERT_TRUE(waitForBatch(p.batch()));

    EXPECT_EQ(statuses(p), QStringList{QStringLiteral("Done")});
    EXPECT_GT(QFileInfo(m_outDir + QLatin1Char('/') + expected).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_outDir + QStringLiteral("/tagged.mp3")));
    EXPECT_TRUE(m_scripted.m_messages.isEmpty());

    // The pattern is part of the settings the window saves.
    const AppSettings saved = w.currentSettings();
    EXPECT_TRUE(saved.namePatternOn);
    EXPECT_EQ(saved.namePattern, QStringLiteral("{artist}/{album}/{track:02} {title}"));
    EXPECT_FALSE(saved.safeNames);
    AppSettings loaded = saved;
    loaded.namePatternOn = false;
    loaded.namePattern = QStringLiteral("{name}");
    loaded.safeNames = true;
    w.applySettings(loaded);
    EXPECT_FALSE(panel->namePatternOn());
    EXPECT_EQ(panel->namePattern(), QStringLiteral("{name}"));
    EXPECT_TRUE(panel->safeNames());
}
