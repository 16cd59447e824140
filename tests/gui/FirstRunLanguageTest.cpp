// The first run speaks the language of the system locale. A process reads its locale once, so each
// locale runs in a child of this test program, started with that locale's environment.

#include "gui/mainwindow/MainWindow.h"
#include "lang/AppStrings.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

const char *kChildDirVariable = "SONDRIK_FIRST_RUN_APP_DIR";

// In the child: start the main window in the given program folder and report what it chose.
void reportChoice(const QString &appDir) {
    AppParams mainParams;
    MainWindow main{mainParams};
    main.formCreate({}, appDir);
    const QString line =
        q("CHOICE|%1|%2|%3\n")
            .arg(mainParams.languageIni, appStrings.LanguageName, main.mainActions().mnuFile->title());
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

TEST(FirstRunLanguage, FollowsTheSystemLocale) {
    if (qEnvironmentVariableIsSet(kChildDirVariable)) {
        reportChoice(qEnvironmentVariable(kChildDirVariable));
        return;
    }
    const struct {
        const char *lang;
        QByteArray settings; // empty: no settings file, a first run
        const char *choice;
    } cases[] = {
        {"de_DE.UTF-8", {}, "CHOICE|German.ini|German|Datei"},
        {"xx_YY.UTF-8", {}, "CHOICE||English|File"},                 // unknown locale: English texts
        {"fr_FR.UTF-8", {}, "CHOICE||English|File"},                 // no French.ini here
        {"de_DE.UTF-8", "[MAIN]\nLeft=0\n", "CHOICE||English|File"}, // a saved (empty) choice wins
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        QTemporaryDir app;
        QDir().mkpath(app.filePath(q("lang")));
        ASSERT_TRUE(testsupport::writeAll(app.filePath(q("lang/German.ini")),
                                          "[INFO]\nLangName_InEnglish=German\n[MAIN]\nmnuFile=Datei\n"));
        if (!c.settings.isEmpty()) {
            ASSERT_TRUE(testsupport::writeAll(app.filePath(q("Sondrik.ini")), c.settings));
        }
        QTemporaryDir tmp;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC", "LANGUAGE"})
            env.remove(q(name));
        env.insert(q("LANG"), q(c.lang));
        env.insert(q(kChildDirVariable), app.path());
        env.insert(q("TMPDIR"), tmp.path());
        env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {q("--gtest_filter=FirstRunLanguage.FollowsTheSystemLocale")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        const qsizetype at = output.indexOf(q("CHOICE|"));
        ASSERT_GE(at, 0) << output.toStdString();
        EXPECT_EQ(output.mid(at).section(QLatin1Char('\n'), 0, 0), q(c.choice));
    }
}
