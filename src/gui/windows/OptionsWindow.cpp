/*
 * Lets the user change the desktop shortcut, the interface language, the visual style and the main
 * list's grid lines, each applied at once through MainWindow. The two combo boxes are filled once,
 * at construction, under signal blockers, so filling them applies nothing. The check boxes are
 * instead reread from the desktop and the list view each time the window is shown or activated.
 * OK, Esc and the options key only hide the window.
 */
#include "gui/windows/OptionsWindow.h"

#include "config/AppParams.h"
#include "gui/desktop/VisualStyles.h"
#include "gui/mainwindow/FileListView.h"
#include "gui/mainwindow/MainWindow.h"
#include "lang/AppStrings.h"
#include "lang/LangIniList.h"
#include "lang/LanguageChoice.h"
#include "util/DesktopShortcut.h"
#include "util/FileUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

OptionsWindow::OptionsWindow(MainWindow *main) : QDialog(main), m_main(main) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // New shortcuts launch the running executable unless setShortcutTarget replaces the path.
    m_shortcutTarget = QCoreApplication::applicationFilePath();

    m_gbShortcuts = new QGroupBox(this);
    m_chShortcutDesktop = new QCheckBox(m_gbShortcuts);
    m_chShortcutStartMenu = new QCheckBox(m_gbShortcuts);
    // The Start menu box is never shown, but setLang still gives it its text.
    m_chShortcutStartMenu->setVisible(false);
    auto *shortcuts = new QVBoxLayout(m_gbShortcuts);
    shortcuts->addWidget(m_chShortcutDesktop);
    shortcuts->addWidget(m_chShortcutStartMenu);

    m_gbLanguage = new QGroupBox(this);
    m_cbLanguage = new QComboBox(m_gbLanguage);
    // This single entry stays when the language folder is missing. It carries no item data, so
    // cbLanguageChange falls back to its text.
    m_cbLanguage->addItem(QStringLiteral("English"));
    // "Português (Brasil) — Portuguese (Brazil)" is shown whole: the fixed dialog grows with it.
    m_cbLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *language = new QVBoxLayout(m_gbLanguage);
    language->addWidget(m_cbLanguage);

    m_lblVisualStyle = new QLabel(this);
    m_cbVisualStyles = new QComboBox(this);
    m_cbVisualStyles->setMinimumContentsLength(16);
    m_cbVisualStyles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lblVisualStyle->setBuddy(m_cbVisualStyles);
    m_chGridLines = new QCheckBox(this);
    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setDefault(true);

    auto *style = new QHBoxLayout;
    style->addWidget(m_lblVisualStyle);
    style->addWidget(m_cbVisualStyles, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_gbShortcuts);
    layout->addWidget(m_gbLanguage);
    layout->addLayout(style);
    layout->addWidget(m_chGridLines);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // A fixed dialog: as large as its texts need, in every language.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_actEsc = new QAction(this);
    m_actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actClose = new QAction(this);
    // Borrows the main window's options key, so the key that opens the window also closes it.
    m_actClose->setShortcut(m_main->mainActions().actShowOptions->shortcut());
    for (QAction *a : {m_actEsc, m_actClose}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, &QWidget::hide);
    }
    connect(m_btnOK, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_cbLanguage, &QComboBox::currentIndexChanged, this, &OptionsWindow::cbLanguageChange);
    connect(m_cbVisualStyles, &QComboBox::currentIndexChanged, this, &OptionsWindow::cbVisualStylesChange);
    connect(m_chGridLines, &QCheckBox::clicked, this, &OptionsWindow::chGridLinesClick);
    connect(m_chShortcutDesktop, &QCheckBox::clicked, this, &OptionsWindow::chShortcutDesktopClick);

    // The lists are filled after the signals are connected; the blockers inside the fill functions
    // keep the fill from applying a language or a style.
    setLang();
    initLanguageBox();
    initStyleBox();
}

void OptionsWindow::setLang() {
    const OptionsModuleStrings &s = appStrings.Options;
    setWindowTitle(s.Caption);
    m_gbShortcuts->setTitle(s.gbShortcuts);
    m_chShortcutDesktop->setText(s.chShortcutDesktop);
    m_chShortcutStartMenu->setText(s.chShortcutStartMenu);
    m_gbLanguage->setTitle(s.gbLanguage);
    m_lblVisualStyle->setText(s.lblVisualStyle);
    m_chGridLines->setText(s.chGridLines);
    // Style entries keep the style name as item data and show styleLabel of that name, so the
    // 'System' label follows the current language.
    for (int i = 0; i < m_cbVisualStyles->count(); ++i)
        m_cbVisualStyles->setItemText(i, styleLabel(m_cbVisualStyles->itemData(i).toString()));
}

void OptionsWindow::initLanguageBox() {
    // Without the language folder, the list keeps its single English entry.
    if (!dirExists(m_main->appParams().langDir))
        return;
    const QSignalBlocker blocker(m_cbLanguage);
    m_cbLanguage->clear();
    // Each entry carries the name the language is picked by; the list is in the order of what it shows.
    QList<std::pair<QString, QString>> entries;
    for (int i = 0; i < g_langIniList.count(); ++i)
        entries.append({languageListLabel(g_langIniList.items(i)), g_langIniList.items(i).displayName});
    // Accents do not move a name to the end ("Čeština" sorts as "cestina"), whatever the locale.
    const auto sortKey = [](const QString &label) {
        QString key;
        for (const QChar ch : label.normalized(QString::NormalizationForm_D)) {
            if (ch.category() != QChar::Mark_NonSpacing)
                key += ch;
        }
        return key.toCaseFolded();
    };
    // The stable sort keeps the list's own order for labels whose keys are equal.
    std::stable_sort(entries.begin(), entries.end(), [&sortKey](const auto &a, const auto &b) {
        return sortKey(a.first) < sortKey(b.first);
    });
    for (const auto &[label, name] : entries)
        m_cbLanguage->addItem(label, name);
    int selected = 0;
    // findData returns -1 when the configured language is not listed; std::max then selects the
    // first entry of the sorted list.
    if (const LangIniListItem *item = g_langIniList.getItemByShortFileName(m_main->appParams().languageIni))
        selected = m_cbLanguage->findData(item->displayName);
    m_cbLanguage->setCurrentIndex(std::max(selected, 0));
}

void OptionsWindow::initStyleBox() {
    const VisualStyles *styles = m_main->visualStyles();
    if (!dirExists(m_main->appParams().stylesDir) || !styles)
        return;
    const QSignalBlocker blocker(m_cbVisualStyles);
    QStringList names = styles->names();
    // Sorted by locale-aware comparison, unlike the language list's accent-free key.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    m_cbVisualStyles->clear();
    // The desktop's own look is shown as "System" in the current language; the settings file keeps
    // the name it always had.
    for (const QString &name : names)
        m_cbVisualStyles->addItem(styleLabel(name), name);
    // MatchFixedString compares case-insensitively. If the active style is not listed, the index
    // is -1 and nothing is selected.
    const int active =
        m_cbVisualStyles->findData(styles->activeStyle().name, Qt::UserRole, Qt::MatchFixedString);
    m_cbVisualStyles->setCurrentIndex(active);
}

QString OptionsWindow::styleLabel(const QString &name) {
    // Only the native style's name, in any letter case, is replaced by the translated label; other
    // names are shown as they are.
    return name.compare(VisualStyles::nativeStyleName(), Qt::CaseInsensitive) == 0
               ? appStrings.Options.StyleSystem
               : name;
}

void OptionsWindow::initControls() {
    const QSignalBlocker shortcutBlocker(m_chShortcutDesktop);
    const QSignalBlocker gridBlocker(m_chGridLines);
    // Both boxes follow the state outside the window, so a shortcut deleted elsewhere unchecks the
    // box the next time the window is activated.
    m_chShortcutDesktop->setChecked(shortcutExists(QStringLiteral("Desktop"), shortcutFileName()));
    m_chGridLines->setChecked(m_main->listView()->showGrid());
}

bool OptionsWindow::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        initControls();
    return QDialog::event(event);
}

void OptionsWindow::showEvent(QShowEvent *event) {
    initControls();
    QDialog::showEvent(event);
}

void OptionsWindow::cbLanguageChange() {
    const QVariant name = m_cbLanguage->currentData();
    // The item data is the name a language is chosen by; the lone English entry has none, so its
    // text is used instead. When changeLanguage returns false, no window is retranslated.
    if (!changeLanguage(m_main->appParams(), name.isValid() ? name.toString() : m_cbLanguage->currentText()))
        return;
    setLangOfAllWindows(this);
    m_main->initControls();
}

void OptionsWindow::cbVisualStylesChange() {
    if (!m_main->visualStyles())
        return;
    // Applies the stored name, not the shown label, so picking 'System' maps back to the native
    // style.
    m_main->visualStyles()->setStyle(m_cbVisualStyles->currentData().toString());
    m_main->initControls();
}

void OptionsWindow::chGridLinesClick() {
    m_main->listView()->setShowGrid(m_chGridLines->isChecked());
}

void OptionsWindow::chShortcutDesktopClick() {
    const QString desktop = QStringLiteral("Desktop");
    // Acts only when the box and the desktop disagree. A checked box creates the shortcut only if
    // it is missing, and an unchecked box deletes it only if it exists.
    const bool exists = shortcutExists(desktop, shortcutFileName());
    if (m_chShortcutDesktop->isChecked() && !exists)
        createShortcut(QStringLiteral("Sondrik"), m_shortcutTarget, desktop, shortcutFileName());
    else if (!m_chShortcutDesktop->isChecked() && exists)
        deleteShortcut(desktop, shortcutFileName());
}
