/*
 * Builds the options dialog and ties each control straight to the main window, so a change to the
 * language, visual style, grid lines or desktop shortcut takes effect as soon as the control
 * changes. The constructor lays out the widgets, connects the handlers, then sets the texts and
 * fills both lists; only the check boxes are refilled later, from the current state, whenever the
 * dialog is shown or activated. Every handler does nothing while UpdatingControls is set, and the
 * fills run inside an UpdatingControlsGuard. OK, Escape and the options shortcut all just hide the
 * dialog.
 */
#include "gui/OptionsWindow.h"

#include "config/AppParams.h"
#include "gui/FileListView.h"
#include "gui/MainWindow.h"
#include "gui/UpdatingControls.h"
#include "gui/VisualStyles.h"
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
#include <QVBoxLayout>

#include <algorithm>

TFormOptions::TFormOptions(MainWindow *main) : QDialog(main), m_main(main) {
    // A fixed-size dialog that stays on top, with only a title and a close button in its frame.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A new shortcut points at the running executable unless setShortcutTarget replaces this
    // before the box is clicked.
    m_shortcutTarget = QCoreApplication::applicationFilePath();

    gbShortcuts = new QGroupBox(this);
    chShortcutDesktop = new QCheckBox(gbShortcuts);
    chShortcutStartMenu_ = new QCheckBox(gbShortcuts);
    // The Start-menu box gets a text in SetLang but stays hidden, and no handler is connected to
    // it.
    chShortcutStartMenu_->setVisible(false);
    auto *shortcuts = new QVBoxLayout(gbShortcuts);
    shortcuts->addWidget(chShortcutDesktop);
    shortcuts->addWidget(chShortcutStartMenu_);

    gbLanguage = new QGroupBox(this);
    cbLanguage = new QComboBox(gbLanguage);
    // This lone item remains when InitCbLanguage finds no language directory and returns before
    // refilling the list.
    cbLanguage->addItem(QStringLiteral("English"));
    cbLanguage->setMinimumContentsLength(20);
    cbLanguage->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *language = new QVBoxLayout(gbLanguage);
    language->addWidget(cbLanguage);

    lblVisualStyle = new QLabel(this);
    cbVisualStyles = new QComboBox(this);
    cbVisualStyles->setMinimumContentsLength(16);
    cbVisualStyles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblVisualStyle->setBuddy(cbVisualStyles);
    chGridLines = new QCheckBox(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);

    auto *style = new QHBoxLayout;
    style->addWidget(lblVisualStyle);
    style->addWidget(cbVisualStyles, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbShortcuts);
    layout->addWidget(gbLanguage);
    layout->addLayout(style);
    layout->addWidget(chGridLines);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // A fixed dialog: as large as its texts need, in every language.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    actEsc = new QAction(this);
    actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    actClose = new QAction(this);
    // The key is copied once, here; a later change to the main window's action is not followed.
    actClose->setShortcut(m_main->mainActions().actShowOptions->shortcut());
    for (QAction *a : {actEsc, actClose}) {
        // WindowShortcut limits both keys to the moments when this dialog's window is active.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, &QWidget::hide);
    }
    connect(btnOK, &QPushButton::clicked, this, &QWidget::hide);
    // clear() and addItem() in the fills raise currentIndexChanged too, which is why the handlers
    // test UpdatingControls first.
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TFormOptions::cbLanguageChange);
    connect(cbVisualStyles, &QComboBox::currentIndexChanged, this, &TFormOptions::cbVisualStylesChange);
    connect(chGridLines, &QCheckBox::clicked, this, &TFormOptions::chGridLinesClick);
    connect(chShortcutDesktop, &QCheckBox::clicked, this, &TFormOptions::chShortcutDesktopClick);

    SetLang();
    InitCbLanguage();
    InitCbVisualStyles();
}

void TFormOptions::SetLang() {
    const TOptionsModuleStrings &s = AppStrings.Options;
    setWindowTitle(s.Caption);
    gbShortcuts->setTitle(s.gbShortcuts);
    chShortcutDesktop->setText(s.chShortcutDesktop);
    chShortcutStartMenu_->setText(s.chShortcutStartMenu);
    gbLanguage->setTitle(s.gbLanguage);
    lblVisualStyle->setText(s.lblVisualStyle);
    chGridLines->setText(s.chGridLines);
}

void TFormOptions::InitCbLanguage() {
    if (!DirExists(AppParams.LangDir))
        return;
    UpdatingControlsGuard updating;
    cbLanguage->clear();
    for (int i = 0; i < LangIniList.count(); ++i)
        cbLanguage->addItem(LangIniList.Items(i).DisplayName);
    // findText gives -1 when the name is not in the box and an unknown LanguageIni gives no item;
    // either way std::max turns it into 0, the first language. MatchFixedString compares without
    // regard to case.
    int selected = 0;
    if (const TLangIniListItem *item = LangIniList.GetItemByShortFileName(AppParams.LanguageIni))
        selected = cbLanguage->findText(item->DisplayName, Qt::MatchFixedString);
    cbLanguage->setCurrentIndex(std::max(selected, 0));
}

void TFormOptions::InitCbVisualStyles() {
    const TVisualStyles *styles = m_main->visualStyles();
    if (!DirExists(AppParams.StylesDir) || !styles)
        return;
    UpdatingControlsGuard updating;
    QStringList names = styles->names();
    // The styles are sorted by the user's locale rather than by code point.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    cbVisualStyles->clear();
    cbVisualStyles->addItems(names);
    const int active = cbVisualStyles->findText(styles->activeStyle().Name, Qt::MatchFixedString);
    // A style name that is not listed gives -1 here, and the box then shows no selection.
    cbVisualStyles->setCurrentIndex(active);
}

void TFormOptions::InitControls() {
    UpdatingControlsGuard updating;
    // Both boxes are read from what exists now, so a shortcut removed outside the program, or grid
    // lines changed in the main window, show correctly the next time the dialog is shown or
    // activated.
    chShortcutDesktop->setChecked(ShortcutExists(QStringLiteral("Desktop"), ShortcutFileName()));
    chGridLines->setChecked(m_main->listView()->showGrid());
}

bool TFormOptions::event(QEvent *event) {
    // Coming back to the dialog from another window counts as activation and refreshes the boxes.
    if (event->type() == QEvent::WindowActivate)
        InitControls();
    return QDialog::event(event);
}

void TFormOptions::showEvent(QShowEvent *event) {
    InitControls();
    QDialog::showEvent(event);
}

void TFormOptions::cbLanguageChange() {
    if (UpdatingControls)
        return;
    // When ChangeLanguage reports failure, no window is retranslated and the main window is left
    // untouched.
    if (!ChangeLanguage(AppParams, cbLanguage->currentText()))
        return;
    SetLangOfAllWindows(this);
    m_main->InitControls();
}

void TFormOptions::cbVisualStylesChange() {
    if (UpdatingControls || !m_main->visualStyles())
        return;
    // The style is applied by the text shown, so the sorted order in the box does not matter.
    m_main->visualStyles()->SetStyle(cbVisualStyles->currentText());
    m_main->InitControls();
}

void TFormOptions::chGridLinesClick() {
    if (UpdatingControls)
        return;
    m_main->listView()->setShowGrid(chGridLines->isChecked());
}

void TFormOptions::chShortcutDesktopClick() {
    if (UpdatingControls)
        return;
    const QString desktop = QStringLiteral("Desktop");
    // Comparing the wish with the file on disk means a click never makes a second shortcut or
    // deletes one that is not there; the box's state is checked again against the disk on the next
    // refresh.
    const bool exists = ShortcutExists(desktop, ShortcutFileName());
    if (chShortcutDesktop->isChecked() && !exists)
        CreateShortcut(QStringLiteral("Sondrik"), m_shortcutTarget, desktop, ShortcutFileName());
    else if (!chShortcutDesktop->isChecked() && exists)
        DeleteShortcut(desktop, ShortcutFileName());
}
