// Convert through the real windows and the real FFmpeg: row statuses, Abort, closing during a batch
// and the unattended run.

#include "MainWindowTestSupport.h"

#include "engine/BatchDriver.h"
#include "filelist/FileListModel.h"
#include "gui/DesktopProgram.h"
#include "gui/FileListView.h"
#include "gui/MainWindow.h"
#include "gui/OutputPanel.h"
#include "gui/ProgressWindow.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

using guitest::MainWindowFixture;

namespace {

class DesktopConvertTest : public MainWindowFixture {
protected:
    void SetUp() override {
        for (const char *name : {"first.m4a", "second.m4a"}) {
            const QString path = work(QString::fromLatin1(name));
            ASSERT_TRUE(testsupport::makeTone(path, 1.0, {QStringLiteral("-c:a"), QStringLiteral("aac")}));
            inputs << path;
        }
        outDir = work(QStringLiteral("out"));
    }

    QStringList statuses(DesktopProgram &p) const {
        QStringList s;
        FileListModel *files = p.mainWindow().fileList();
        for (int i = 0; i < files->count(); ++i)
            s << files->rec(i).Status;
        return s;
    }

    // Runs `what` once, the moment a row's status turns to "Converting".
    static void whenConverting(DesktopProgram &p, std::function<void()> what) {
        FileListModel *files = p.mainWindow().fileList();
        auto once = std::make_shared<bool>(false);
        QObject::connect(files, &QAbstractItemModel::dataChanged, files,
                         [files, what, once](const QModelIndex &topLeft) {
                             if (*once || files->rec(topLeft.row()).Status != QStringLiteral("Converting"))
                                 return;
                             *once = true;
                             what();
                         });
    }

    QStringList arguments() const { return QStringList{QStringLiteral("-outdir=") + outDir} + inputs; }

    QStringList inputs;
    QString outDir;
};

TEST_F(DesktopConvertTest, ConvertsBothCheckedFiles) {
    DesktopProgram p(inputs, appDir());
    MainWindow &w = p.mainWindow();
    w.outputPanel()->rbOutDir->click();
    w.outputPanel()->edOutDir->setText(outDir);
    bool progressShown = false;
    bool controlsOff = false;
    whenConverting(p, [&] {
        progressShown = p.progressWindow().isVisible();
        controlsOff = !w.act.actConvert->isEnabled() && !w.listView()->isEnabled();
    });

    w.actConvertExecute();

    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}));
    EXPECT_TRUE(QFileInfo(outDir + QStringLiteral("/first.mp3")).size() > 0);
    EXPECT_TRUE(QFileInfo(outDir + QStringLiteral("/second.mp3")).size() > 0);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(controlsOff);
    // Back on after the batch.
    EXPECT_TRUE(w.act.actConvert->isEnabled());
    EXPECT_TRUE(w.listView()->isEnabled());
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(DesktopConvertTest, AbortStopsTheBatchAtTheCurrentFile) {
    DesktopProgram p(arguments(), appDir());
    MainWindow &w = p.mainWindow();
    bool stayedOff = false;
    whenConverting(p, [&] {
        p.progressWindow().actAbortExecute();
        // The tray menu refreshes the window's states; a running batch keeps its commands off.
        w.InitControls();
        stayedOff = !w.act.actConvert->isEnabled();
    });

    // The command line's output directory applies to unattended runs only: into the input folder.
    w.actConvertExecute();

    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Aborted"), QStringLiteral("Ready")}));
    EXPECT_TRUE(stayedOff);
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("second.mp3"))));
    EXPECT_EQ(w.lastBatchOutcome(), BatchDriver::Outcome::Aborted);
    EXPECT_TRUE(w.act.actConvert->isEnabled());
}

TEST_F(DesktopConvertTest, ClosingDuringABatchStopsItAndSavesNothing) {
    DesktopProgram p(arguments(), appDir());
    MainWindow &w = p.mainWindow();
    whenConverting(p, [&w] { w.close(); });

    w.actConvertExecute();

    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Aborted"), QStringLiteral("Ready")}));
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(QFileInfo::exists(lastProfilePath()));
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
    EXPECT_TRUE(QFileInfo(outDir + QStringLiteral("/first.mp3")).size() > 0);
    EXPECT_TRUE(QFileInfo(outDir + QStringLiteral("/second.mp3")).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
}

TEST_F(DesktopConvertTest, SaveBatWritesTheScriptAndConvertsNothing) {
    DesktopProgram p(inputs, appDir());
    MainWindow &w = p.mainWindow();
    services.saveFileAnswer.clear(); // cancelled
    w.actSaveBATExecute();
    EXPECT_FALSE(p.batch().SaveBatMode);

    const QString script = work(QStringLiteral("job.bat"));
    services.saveFileAnswer = script;
    w.actSaveBATExecute();

    EXPECT_FALSE(p.batch().SaveBatMode);
    const QList<QByteArray> lines = testsupport::readAll(script).split('\n');
    // "@echo off", the FFmpeg line, two lines per file, an empty line, "pause", and the final CR LF.
    ASSERT_EQ(lines.size(), 2 + 2 * 2 + 2 + 1);
    EXPECT_EQ(lines.first(), QByteArray("@echo off\r"));
    EXPECT_EQ(lines.at(7), QByteArray("pause\r"));
    EXPECT_EQ(statuses(p), (QStringList{QStringLiteral("Ready"), QStringLiteral("Ready")}));
    EXPECT_FALSE(QFileInfo::exists(work(QStringLiteral("first.mp3"))));
    EXPECT_FALSE(p.progressWindow().isVisible());
}

} // namespace
