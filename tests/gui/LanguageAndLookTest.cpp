// Every shipped language in every look: the settings column is never wider than what shows of it,
// and a language change leaves no text of any window in the language before it.

#include "MainWindowTestSupport.h"

#include "gui/desktop/DesktopProgram.h"
#include "gui/desktop/TrayIcon.h"
#include "gui/desktop/VisualStyles.h"
#include "gui/mainwindow/AudioPanel.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/ProfilePanel.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/OptionsWindow.h"
#include "lang/AppStrings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

using guitest::MainWindowFixture;

namespace {

QString q(const char *text) {
    return QString::fromUtf8(text);
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class LanguageAndLookTest : public MainWindowFixture {
protected:
    void SetUp() override {
        for (const char *folder : {"lang", "styles"}) {
            const QString from = q(SONDRIK_SOURCE_DIR "/resources/") + q(folder);
            const QString to = appDir() + QLatin1Char('/') + q(folder);
            ASSERT_TRUE(QDir().mkpath(to));
            for (const QString &file : QDir(from).entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + file, to + QLatin1Char('/') + file));
        }
        // Not a first run, which would speak the system's language: the walk starts from English.
        ASSERT_TRUE(testsupport::writeAll(iniPath(), "[MAIN]\nLeft=0\nLanguageIni=English.ini\n"));
    }
    void TearDown() override {
        appStrings.setEnglish();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

// Where a control of the column lies outside the part of the column that shows, or is narrower than
// its text needs; empty when everything fits.
QStringList panelFaults(MainWindow &main) {
    QStringList faults;
    SettingsPanelGroup *group = main.settingsPanels();
    QWidget *viewport = group->viewport();
    QWidget *column = group->widget();
    if (column->width() > viewport->width())
        faults << QStringLiteral("column %1 wider than its viewport %2")
                      .arg(column->width())
                      .arg(viewport->width());
    if (column->x() != 0)
        faults << QStringLiteral("column scrolled sideways to %1").arg(column->x());
    const QRect groupInWindow(group->mapTo(&main, QPoint(0, 0)), group->size());
    if (groupInWindow.right() >= main.width() || groupInWindow.width() < 50)
        faults << QStringLiteral("settings column outside the window");
    for (QWidget *w : column->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(column))
            continue;
        const bool control = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QSlider *>(w);
        if (!control || qobject_cast<QLineEdit *>(w->parentWidget()) ||
            qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        const QString name =
            QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
            (qobject_cast<QLabel *>(w)            ? qobject_cast<QLabel *>(w)->text()
             : qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
             : qobject_cast<QComboBox *>(w)       ? qobject_cast<QComboBox *>(w)->currentText()
                                                  : w->objectName());
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (r.left() < 0 || r.right() >= viewport->width())
            faults << name + QStringLiteral(": x %1..%2 outside 0..%3")
                                 .arg(r.left())
                                 .arg(r.right())
                                 .arg(viewport->width());
        // Texts cut short: boxes narrower than their longest item, labels than their text. The
        // profile and track boxes and the folder field shorten their names by design.
        auto *box = qobject_cast<QComboBox *>(w);
        if (box && !qobject_cast<ProfileComboBox *>(box) && box != main.audioPanel()->m_cbAudioTrackNo &&
            box->width() < box->sizeHint().width())
            faults << name + QStringLiteral(": box %1 < %2").arg(box->width()).arg(box->sizeHint().width());
        auto *label = qobject_cast<QLabel *>(w);
        if (label && !qobject_cast<ElidedLabel *>(label) && !label->wordWrap() && !label->text().isEmpty() &&
            label->width() < label->minimumSizeHint().width())
            faults << name + QStringLiteral(": label %1 < %2")
                                 .arg(label->width())
                                 .arg(label->minimumSizeHint().width());
    }
    return faults;
}

// With SONDRIK_SHOTS naming a folder, a picture of `w` is saved there for a person to look at.
void saveShot(QWidget *w, const char *name) {
    const QString dir = qEnvironmentVariable("SONDRIK_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + q(name));
}

int indexOfData(QComboBox *box, const QString &data) {
    return box->findData(data, Qt::UserRole, Qt::MatchFixedString);
}

} // namespace

TEST_F(LanguageAndLookTest, SettingsColumnFitsInEveryLanguageAndLook) {
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (CollapsiblePanel *panel : {main.settingsPanels()->m_cpOutput, main.settingsPanels()->m_cpProfile,
                                    main.settingsPanels()->m_cpAudio, main.settingsPanels()->m_cpAdditional})
        panel->setCollapsed(false);
    OptionsWindow &options = program.optionsWindow();
    QComboBox *styles = options.m_cbVisualStyles;
    QComboBox *languages = options.m_cbLanguage;
    ASSERT_GE(styles->count(), 4);
    ASSERT_GE(languages->count(), 15);
    // Listed by their own names, accents not pushing one to the end: Čeština, Deutsch, English, …
    EXPECT_EQ(languages->itemText(0), q("Čeština — Czech"));
    EXPECT_LT(indexOfData(languages, q("German")), indexOfData(languages, q("English")));
    EXPECT_LT(indexOfData(languages, q("Turkish")), indexOfData(languages, q("Russian")));

    for (int s = 0; s < styles->count(); ++s) {
        styles->setCurrentIndex(s);
        for (int l = 0; l < languages->count(); ++l) {
            languages->setCurrentIndex(l);
            // A batch disables and enables the whole window, which once left the column scrolled.
            main.disableAll();
            main.enableAll();
            settle();
            const QStringList faults = panelFaults(main);
            EXPECT_TRUE(faults.isEmpty())
                << styles->itemText(s).toStdString() << " / " << languages->itemText(l).toStdString() << ":\n"
                << faults.join(QLatin1Char('\n')).toStdString();
            const QString look = styles->itemData(s).toString();
            const QString language = languages->itemData(l).toString();
            if (look == q("Dark") && language == q("English")) {
                saveShot(&main, "panel-dark.png");
                saveShot(&program.aboutWindow(), "about-dark.png");
            }
            if (look == VisualStyles::nativeStyleName() && language == q("Japanese"))
                saveShot(&main, "panel-japanese.png");
        }
    }
    // Back to English in the desktop look: the column is as narrow as it was designed to be again.
    styles->setCurrentIndex(indexOfData(styles, VisualStyles::nativeStyleName()));
    languages->setCurrentIndex(indexOfData(languages, q("English")));
    settle();
    EXPECT_TRUE(panelFaults(main).isEmpty());
    // The German tool bar fits at the default width: no button pushed behind the extension arrow.
    languages->setCurrentIndex(indexOfData(languages, q("German")));
    settle();
    QToolBar *bar = main.mainToolBar();
    saveShot(&main, "toolbar-german.png");
    options.show();
    languages->showPopup();
    settle();
    saveShot(languages->view()->window(), "language-list.png");
    languages->hidePopup();
    for (QAction *a : bar->actions()) {
        QWidget *button = bar->widgetForAction(a);
        if (a->isVisible() && button)
            EXPECT_TRUE(button->isVisible()) << a->text().toStdString();
    }
}

namespace {

// Every text of every window and menu the program has made: captions, labels, buttons, box items,
// group titles, menu entries, tool tips of buttons. Texts a file or a run brings in (the list, the
// report and log views) are not the language's and are left out.
// `names` (the list of languages) shows every language's own name in every language and is left out.
QSet<QString> programTexts(const QWidget *names) {
    QSet<QString> texts;
    const auto add = [&texts](const QString &text) {
        QString t = text;
        t.remove(QLatin1Char('&'));
        t = t.trimmed();
        if (!t.isEmpty())
            texts.insert(t);
    };
    const auto addActions = [&add](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (!a->isSeparator())
                add(a->text());
        }
    };
    for (QWidget *window : QApplication::topLevelWidgets()) {
        add(window->windowTitle());
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets << window;
        for (QWidget *w : widgets) {
            if (auto *label = qobject_cast<QLabel *>(w))
                add(label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                add(button->text());
                add(button->toolTip());
            } else if (auto *group = qobject_cast<QGroupBox *>(w))
                add(group->title());
            else if (auto *box = qobject_cast<QComboBox *>(w); box && box != names) {
                for (int i = 0; i < box->count(); ++i)
                    add(box->itemText(i));
            } else if (auto *menu = qobject_cast<QMenu *>(w)) {
                add(menu->title());
                addActions(menu->actions());
            } else if (auto *bar = qobject_cast<QMenuBar *>(w))
                addActions(bar->actions());
        }
    }
    return texts;
}

// Texts that read the same in every language: names, units, numbers, the encoder's own preset
// names, and the program's data (paths, the names of files and styles).
bool languageNeutral(const QString &text) {
    static const QRegularExpression noWords(QStringLiteral(R"(^[^\p{L}]*$)"));
    static const QRegularExpression neutral(QStringLiteral(
        R"(^(Sondrik.*|Facebook|Twitter|kbit/s|Hz|CBR|ABR|MP3|WAV|Opus|FLAC|AAC \(\.m4a\)|Ogg Vorbis|OK|Info|Auto|Fusion|Dark|Light|High contrast|[12] - (Mono|Stereo)|)"
        R"(-V \d.*|320 kbit/s.*|.*/.*|VBR - LAME.*)$)"));
    return noWords.match(text).hasMatch() || neutral.match(text).hasMatch();
}

// A language file in which every text is its key in marks, placeholders kept.
QByteArray markedLanguage() {
    QByteArray file = "[INFO]\nLangName_InEnglish=Marked\nLangName_Native=Marked\n";
    QByteArray section;
    static const QRegularExpression placeholder(QStringLiteral(R"(%[sd1-9]|\\n)"));
    for (const AppStringDef &def : appStringTable()) {
        if (!def.readFromFile)
            continue;
        if (section != def.section) {
            section = def.section;
            file += "[" + section + "]\n";
        }
        QString value = QStringLiteral("«") + QString::fromLatin1(def.key);
        auto it = placeholder.globalMatch(QString::fromUtf8(def.english));
        while (it.hasNext())
            value += QLatin1Char(' ') + it.next().captured(0);
        file += QByteArray(def.key) + "=" + (value + QStringLiteral("»")).toUtf8() + "\n";
    }
    return file;
}

} // namespace

TEST_F(LanguageAndLookTest, LanguageSwitchLeavesNoTextBehind) {
    ASSERT_TRUE(testsupport::writeAll(appDir() + q("/lang/Marked.ini"), markedLanguage()));
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    main.show();
    // The windows that come into being on demand, so their texts are walked too.
    main.actShowHideFileInfoExecute();
    main.actShowCmdLineExecute();
    OptionsWindow &options = program.optionsWindow();
    QComboBox *languages = options.m_cbLanguage;
    settle();
    const QSet<QString> english = programTexts(languages);
    ASSERT_TRUE(english.contains(q("Show / hide main window"))); // the tray menu is walked

    languages->setCurrentIndex(indexOfData(languages, q("Marked")));
    settle();
    QStringList left;
    for (const QString &text : programTexts(languages)) {
        if (english.contains(text) && !languageNeutral(text))
            left << text;
    }
    left.sort();
    EXPECT_TRUE(left.isEmpty()) << "still English:\n" << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(main.trayIcon()->menu()->actions().constFirst()->text(), q("«trayShowHide»"));

    // And back: nothing of the marked language stays.
    languages->setCurrentIndex(indexOfData(languages, q("English")));
    settle();
    QStringList marked;
    for (const QString &text : programTexts(languages)) {
        if (text.contains(QChar(0x00AB)) && !text.contains(q("Marked")))
            marked << text;
    }
    marked.sort();
    EXPECT_TRUE(marked.isEmpty()) << "still marked:\n" << marked.join(QLatin1Char('\n')).toStdString();
}
