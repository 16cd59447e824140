// Visual styles: what is listed, a broken sheet passed over quietly, switching through the options
// window, and the shipped sheets themselves (readable text, visible check marks and focus).

#include "MainWindowTestSupport.h"

#include "gui/desktop/DesktopProgram.h"
#include "gui/desktop/VisualStyles.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/SettingsPanelGroup.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/ElidedLabel.h"
#include "gui/windows/OptionsWindow.h"
#include "util/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

using guitest::MainWindowFixture;
using testsupport::writeAll;

namespace {

// Wraps a narrow literal as a QString, reading its bytes as UTF-8, so the many string comparisons
// below stay short.
QString q(const char *text) {
    return QString::fromUtf8(text);
}

// SONDRIK_SOURCE_DIR is pasted in as a string literal, so this is the sheet folder in the source
// tree, not the copy the fixture keeps under appDir().
QString shippedStyles() {
    return q(SONDRIK_SOURCE_DIR "/resources/styles");
}

// Contrast ratio of two colours (1 to 21) by relative luminance.
double contrast(const QColor &a, const QColor &b) {
    // Each channel (redF() and the others, 0 to 1) is made linear: small values are divided by
    // 12.92 and larger ones go through the 2.4 power curve. The weights add up to 1, so white
    // gives 1 and black gives 0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The 0.05 added to both sides keeps black from dividing by zero. Black on white gives 1.05 /
    // 0.05 = 21, and two equal colours give 1. Because of max and min, the order of the arguments
    // does not matter.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

// The tool bar's height in this look, after checking that it shows its icons and captions whole,
// whatever the font: taller than an icon, and no button needs more than the bar gives it.
int toolBarHeight(QToolBar *bar) {
    EXPECT_GT(bar->height(), bar->iconSize().height());
    // Only visible, non-separator actions that have a widget are measured. contentsRect() leaves
    // out the bar's own margins, so a button whose size hint is taller than that would be cut off.
    for (QAction *action : bar->actions()) {
        QWidget *button = bar->widgetForAction(action);
        if (button && action->isVisible() && !action->isSeparator())
            EXPECT_LE(button->sizeHint().height(), bar->contentsRect().height())
                << action->text().toStdString();
    }
    // The height is returned even when an expectation above failed, so callers can still compare
    // one look against another.
    return bar->height();
}

// Images of different sizes count as different in every one of a's pixels, so a radio or check box
// grabbed at another size can never compare as equal by accident.
int differingPixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Warnings and worse printed while the object lives.
class CapturedMessages {
public:
    // The shared list is cleared first, so messages from an earlier instance do not carry over.
    // The handler that was installed before is kept and restored by the destructor.
    CapturedMessages() { s_messages.clear(), m_previous = qInstallMessageHandler(&CapturedMessages::handle); }
    ~CapturedMessages() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    // Debug and info output is ignored, as is any message containing "does not support"; every
    // warning, critical or fatal message is collected.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(q("does not support")))
            s_messages << message;
    }
    // The list is static because a Qt message handler is a plain function with no object to write
    // into.
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

class VisualStylesTest : public MainWindowFixture {
protected:
    QString stylesDir() const { return appDir() + q("/styles"); }
    // mkpath succeeds when the folder already exists. A failed ASSERT_TRUE here returns only from
    // this helper, and the test goes on.
    void addSheet(const char *name, const QByteArray &content) {
        QDir().mkpath(stylesDir());
        ASSERT_TRUE(writeAll(stylesDir() + QLatin1Char('/') + q(name), content));
    }
};

} // namespace

TEST_F(VisualStylesTest, ListRegistersValidSheetsOnce) {
    addSheet("b-Good.qss", "QWidget { color: #000000; background-color: #ffffff; }\n");
    addSheet("A-good.QSS", "QLabel { color: #101010; }\n"); // sorted first: its name wins over b-Good
    addSheet("Broken.qss", "QWidget { color: #ff0000;\n");
    addSheet("Garbage.qss", QByteArray("\x00\x01\xff\xfe{{}}", 9));
    addSheet("Latin1.qss", "QLabel { color: red; } /* \xe9t\xe9 */\n");
    addSheet("Fusion.qss", "QLabel { color: blue; }\n");  // Qt's own style of that name stays
    addSheet("Windows.qss", "QLabel { color: blue; }\n"); // the desktop's look keeps its name
    addSheet("notes.txt", "QLabel { color: blue; }\n");
    QDir(stylesDir()).mkdir(q("Folder.qss"));

    CapturedMessages captured;
    VisualStyles styles(stylesDir());
    const QStringList names = styles.names();
    // Although Windows.qss exists, "Windows" is listed once and first. "Fusion" shows up only when
    // Qt itself offers that style, so Fusion.qss never adds an entry of its own.
    EXPECT_EQ(names.first(), q("Windows"));
    EXPECT_EQ(names.count(q("Windows")), 1);
    EXPECT_EQ(names.count(q("Fusion")), QStyleFactory::keys().contains(q("Fusion")) ? 1 : 0);
    EXPECT_TRUE(names.contains(q("A-good")));
    EXPECT_TRUE(names.contains(q("b-Good")));
    for (const char *skipped : {"Broken", "Garbage", "Latin1", "notes", "Folder"})
        EXPECT_FALSE(names.contains(q(skipped))) << skipped;
    EXPECT_TRUE(captured.messages().isEmpty()) << captured.messages().join(q("\n")).toStdString();
    EXPECT_EQ(styles.activeStyle().name, q("Windows"));
    // getCount() must agree with names(), built-in entries included.
    EXPECT_EQ(styles.getCount(), names.size());

    // Any letter case finds a style; the registered spelling is kept.
    ASSERT_TRUE(styles.setStyle(q("B-GOOD")));
    EXPECT_EQ(styles.activeStyle().name, q("b-Good"));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // The broken sheet was never registered, so selecting it fails and leaves the active style as
    // it was.
    EXPECT_FALSE(styles.setStyle(q("Broken")));
    EXPECT_EQ(styles.activeStyle().name, q("b-Good"));
    ASSERT_TRUE(styles.setStyle(q("windows")));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    // A styles folder that does not exist gives only the built-in entries: Windows still comes
    // first and no name carries ".qss".
    VisualStyles none(appDir() + q("/missing"));
    EXPECT_EQ(none.names().first(), q("Windows"));
    EXPECT_EQ(none.names().filter(q(".qss")).size(), 0);
}

TEST_F(VisualStylesTest, BrokenSavedStyleStartsQuietlyInTheDesktopLook) {
    // The braces never close, and the ini saved before start-up asks for exactly this sheet.
    addSheet("Broken.qss", "QWidget { color: #ff0000; QLabel { \n");
    ASSERT_TRUE(writeAll(iniPath(), "[MAIN]\nStyleName=Broken\n"));
    CapturedMessages captured;
    {
        // The program lives only inside the block, so the checks after it run once the window is
        // closed and the program has been destroyed.
        DesktopProgram program({}, appDir());
        MainWindow &main = program.mainWindow();
        EXPECT_EQ(main.visualStyles()->activeStyle().name, q("Windows"));
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        // The return value is not used; the call is made for the whole-button checks inside
        // toolBarHeight.
        toolBarHeight(main.mainToolBar());
        EXPECT_TRUE(main.settingsPanels()->m_cpOutput->hasGradientHeader());
        ASSERT_TRUE(main.close());
    }
    EXPECT_TRUE(m_scripted.m_messages.isEmpty());
    EXPECT_TRUE(captured.messages().isEmpty()) << captured.messages().join(q("\n")).toStdString();
    // The name that could not be used is replaced in the ini by the look the program fell back to.
    EXPECT_EQ(IniFile(iniPath()).readString(q("MAIN"), q("StyleName"), QString()), q("Windows"));
}

TEST_F(VisualStylesTest, SwitchingKeepsThePlaceAndAdaptsTheMainWindow) {
    // The shipped sheets are copied into the app's styles folder, because DesktopProgram, started
    // on appDir(), looks there.
    QDir().mkpath(stylesDir());
    for (const QString &file : QDir(shippedStyles()).entryList(QDir::Files))
        QFile::copy(shippedStyles() + QLatin1Char('/') + file, stylesDir() + QLatin1Char('/') + file);
    DesktopProgram program({}, appDir());
    MainWindow &main = program.mainWindow();
    main.show();
    main.move(120, 90);
    // The position is read after the move, so every later check compares against where the window
    // manager actually put it.
    const QPoint place = main.pos();
    const int nativeHeight = toolBarHeight(main.mainToolBar());
    OptionsWindow &options = program.optionsWindow();
    QComboBox *box = options.m_cbVisualStyles;
    ASSERT_GE(box->findText(q("Dark")), 0);
    // Each entry is compared with the one before it, so the list must be in locale-aware order
    // throughout.
    for (int i = 1; i < box->count(); ++i) // sorted for the eye
        EXPECT_LE(box->itemText(i - 1).localeAwareCompare(box->itemText(i)), 0);

    box->setCurrentIndex(box->findText(q("Dark")));
    EXPECT_EQ(main.visualStyles()->activeStyle().name, q("Dark"));
    EXPECT_GT(toolBarHeight(main.mainToolBar()), nativeHeight); // a styled look gives its buttons room
    EXPECT_FALSE(main.settingsPanels()->m_cpOutput->hasGradientHeader());
    EXPECT_EQ(main.pos(), place);
    // The Dark sheet also darkens the application palette: a window lightness below 80 out of 255.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);

    // The desktop's look is listed as "System" and keeps its old name in the settings.
    ASSERT_EQ(box->findText(q("Windows")), -1);
    box->setCurrentIndex(box->findText(q("System")));
    EXPECT_EQ(main.visualStyles()->activeStyle().name, q("Windows"));
    EXPECT_EQ(toolBarHeight(main.mainToolBar()), nativeHeight);
    EXPECT_TRUE(main.settingsPanels()->m_cpAdditional->hasGradientHeader());
    EXPECT_EQ(main.pos(), place);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    // High contrast is chosen last, so it is the name the ini must hold after the window closes.
    box->setCurrentIndex(box->findText(q("High contrast")));
    ASSERT_TRUE(main.close());
    EXPECT_EQ(IniFile(iniPath()).readString(q("MAIN"), q("StyleName"), QString()), q("High contrast"));

    // The next start comes up in it, after the language.
    DesktopProgram again({}, appDir());
    // Both the active style and the combo box's current text come back from the saved setting.
    EXPECT_EQ(again.mainWindow().visualStyles()->activeStyle().name, q("High contrast"));
    EXPECT_EQ(again.optionsWindow().m_cbVisualStyles->currentText(), q("High contrast"));
}

// Every shipped sheet: text readable against its background, a check mark that shows, and a
// visible focus on the controls one tabs through.
TEST(ShippedStyleSheets, ReadableWithVisibleChecksAndFocus) {
    // No fixture here: the shipped folder is used directly, and each sheet is applied to the whole
    // application in turn.
    VisualStyles styles(shippedStyles());
    const QStringList sheets = QDir(shippedStyles()).entryList({q("*.qss")}, QDir::Files);
    // Requiring at least three sheets keeps the loop from passing with an empty or near-empty
    // folder.
    ASSERT_GE(sheets.size(), 3);
    for (const QString &file : sheets) {
        // completeBaseName() drops only the last suffix, so "High contrast.qss" gives "High
        // contrast", the name setStyle expects.
        const QString name = QFileInfo(file).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(styles.setStyle(name));

        // A fresh window is built for each sheet. The layout reparents every widget into it, so
        // all of them go when it leaves scope.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(q("Label"));
        auto *unchecked = new QCheckBox;
        auto *checked = new QCheckBox;
        checked->setChecked(true);
        auto *radioOff = new QRadioButton;
        auto *radioOn = new QRadioButton;
        auto *edit = new QLineEdit(q("text"));
        auto *button = new QPushButton(q("Button"));
        auto *combo = new QComboBox;
        combo->addItem(q("Item"));
        auto *disabled = new QLabel(q("Disabled"));
        disabled->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{label, unchecked, checked, radioOff, edit, button,
                                                           combo, disabled})
            layout->addWidget(w);
        auto *radios = new QWidget; // radio buttons exclude each other only within one parent
        auto *radioLayout = new QVBoxLayout(radios);
        radioLayout->addWidget(radioOn);
        radioOn->setChecked(true);
        layout->addWidget(radios);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        const QPalette app = QApplication::palette();
        // Body text must reach 7:1 against its background, selected text 4.5:1, and disabled text
        // 3:1.
        EXPECT_GE(contrast(app.color(QPalette::WindowText), app.color(QPalette::Window)), 7.0);
        EXPECT_GE(contrast(app.color(QPalette::Text), app.color(QPalette::Base)), 7.0);
        EXPECT_GE(contrast(app.color(QPalette::HighlightedText), app.color(QPalette::Highlight)), 4.5);
        EXPECT_GE(contrast(app.color(QPalette::Disabled, QPalette::WindowText), app.color(QPalette::Window)),
                  3.0);
        for (QWidget *w : std::initializer_list<QWidget *>{label, edit, button, combo}) {
            const QPalette p = w->palette();
            // A background with alpha 0 lets the window show through, so the application's Window
            // colour is measured instead.
            QColor background = p.color(w->backgroundRole());
            if (background.alpha() == 0)
                background = app.color(QPalette::Window);
            EXPECT_GE(contrast(p.color(w->foregroundRole()), background), 4.5)
                << w->metaObject()->className();
        }

        // Same size, same (no) text: only the mark differs.
        EXPECT_GE(differingPixels(checked->grab().toImage(), unchecked->grab().toImage()), 12);
        // radioOn sits in its own layout and may be laid out at another size. Fixing radioOff to
        // the same size makes differingPixels compare pixel by pixel instead of counting the whole
        // image.
        radioOff->setFixedSize(radioOn->size());
        EXPECT_GE(differingPixels(radioOn->grab().toImage(), radioOff->grab().toImage()), 12);

        for (QWidget *w : std::initializer_list<QWidget *>{edit, button, unchecked, combo}) {
            // Focus goes to the label first, so the "before" image of each widget is taken without
            // focus on it.
            label->setFocus();
            const QImage before = w->grab().toImage();
            // The tab reason is given, as if the widget had been reached from the keyboard; at
            // least 8 pixels must then change.
            w->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(w->hasFocus());
            EXPECT_GE(differingPixels(w->grab().toImage(), before), 8)
                << "focus of " << w->metaObject()->className();
        }
    }
    // The desktop look is restored so later tests in the same process start without a sheet; the
    // result is not checked.
    styles.setStyle(q("Windows"));
}

// The status colours of the progress window were chosen for a light window; on every shipped
// sheet they must still read.
TEST(ShippedStyleSheets, StatusColoursStayReadable) {
    VisualStyles styles(shippedStyles());
    for (const QString &file : QDir(shippedStyles()).entryList({q("*.qss")}, QDir::Files)) {
        const QString name = QFileInfo(file).completeBaseName();
        ASSERT_TRUE(styles.setStyle(name));
        // Each status colour is tried on every sheet, and the trace names both, for example "Dark
        // #0000ff".
        for (const QColor &color : {QColor(Qt::blue), QColor(Qt::red)}) {
            SCOPED_TRACE((name + QLatin1Char(' ') + color.name()).toStdString());
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *label = new ElidedLabel;
            layout->addWidget(label);
            window.show();
            // The window must be exposed before the colour is set, matching the order the batch
            // uses.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Set while the window is up, as the batch does.
            label->setTextColor(color);
            label->setText(q("MMMMMMMM"));
            // After the text and size change, pending events are processed so the label is laid
            // out and painted before the grab.
            window.resize(300, 60);
            QApplication::processEvents();
            // Only the label's rectangle is grabbed, and its top-left pixel is taken as the
            // background. The best contrast of any pixel against it starts at 1 (no difference),
            // so at least one pixel of the text must reach 3:1.
            const QImage image = window.grab(label->geometry()).toImage();
            const QColor background = image.pixelColor(0, 0);
            double best = 1.0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    best = std::max(best, contrast(image.pixelColor(x, y), background));
            EXPECT_GE(best, 3.0);
        }
    }
    styles.setStyle(q("Windows"));
}
