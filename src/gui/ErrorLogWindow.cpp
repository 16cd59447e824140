/*
 * Shows the ErrorLog's lines in a fixed-width, non-wrapping text box, with Clear, Save and Close
 * buttons each driven by a QAction. The constructor builds the actions, mirrors them onto buttons,
 * sets their texts through SetLang and then loads the log with refreshFromLog. Saving gets a path
 * from m_chooseFile, which starts as a save dialog. It remembers the chosen folder for next time
 * and writes the box's text, not the log's. With a null log the box starts empty, and clearing
 * affects only the box.
 */
#include "gui/ErrorLogWindow.h"

#include "gui/GuiServices.h"

#include "config/AppParams.h"
#include "engine/ErrorLog.h"
#include "lang/AppStrings.h"
#include "util/TextFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString chooseWithDialog(QWidget *parent, const QString &initialPath, const QString &filter) {
    QFileDialog dialog(parent);
    // Save mode with AnyFile lets the user name a file that does not exist yet; "log" is added
    // when the name has no suffix.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    // The initial path is split, so the dialog opens in its folder with its file name filled in.
    dialog.setDirectory(QFileInfo(initialPath).absolutePath());
    dialog.selectFile(QFileInfo(initialPath).fileName());
    // Asking before an existing file is replaced is the dialog's default.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // An empty result means cancel, which callers treat as nothing chosen.
    return dialog.selectedFiles().constFirst();
}

QPushButton *buttonFor(QAction *action, QWidget *parent) {
    auto *button = new QPushButton(parent);
    // A button that is not auto-default does not become the dialog's default for Return when it
    // gets focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The caption is also the button's hint.
    auto sync = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->text());
    };
    // The actions have no text when the buttons are built. SetLang's setText sends changed, and
    // this copies the text, so texts must be set after buttonFor.
    QObject::connect(action, &QAction::changed, button, sync);
    return button;
}

// True when narrow, wide, digit, blank and punctuation glyphs all advance by the same width.
bool hasEqualAdvances(const QFont &font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QLatin1Char('M'));
    // 'M' sets the reference width, and this mix of narrow and wide glyphs differs at once in a
    // proportional font.
    for (const QChar c : QStringLiteral("iWl.0 :_|m")) {
        if (metrics.horizontalAdvance(c) != width)
            return false;
    }
    // Glyphs that all measure 0 would pass the loop, so a zero width is rejected here.
    return width > 0;
}

// The system's fixed-width font. Some families fontconfig offers as "monospace" are not marked fixed
// pitch for Qt; then the first installed family that is, provided its glyphs really are equally wide.
QFont fixedWidthFont(int pointSize) {
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSize(pointSize);
    if (QFontInfo(system).fixedPitch() && hasEqualAdvances(system))
        return system;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        const QFont candidate(family, pointSize);
        // QFontInfo gives the family actually chosen; if another family is substituted, this
        // candidate is skipped.
        if (QFontInfo(candidate).family() == family && hasEqualAdvances(candidate))
            return candidate;
    }
    // When no family qualifies, the system font is still used, so the box always gets a font.
    return system;
}

} // namespace

TFormErrors::TFormErrors(ErrorLog *log, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_log(log), m_chooseFile(chooseWithDialog) {
    setObjectName(QStringLiteral("FormErrors"));
    setSizeGripEnabled(true);

    me = new QPlainTextEdit(this);
    // A fixed width with no wrapping keeps the columns of log lines lined up.
    me->setFont(fixedWidthFont(9));
    me->setLineWrapMode(QPlainTextEdit::NoWrap);
    me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    actClearLog = new QAction(this);
    actSaveLog = new QAction(this);
    actClose = new QAction(this);
    actEsc = new QAction(this);
    actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    actEsc->setShortcutContext(Qt::WindowShortcut);
    addAction(actEsc);
    connect(actClearLog, &QAction::triggered, this, &TFormErrors::actClearLogExecute);
    connect(actSaveLog, &QAction::triggered, this, &TFormErrors::actSaveLogExecute);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    // Close and Escape both call close; Escape is a window shortcut only, not a button.
    connect(actEsc, &QAction::triggered, this, &QWidget::close);

    btnClearLog = buttonFor(actClearLog, this);
    btnSaveLog = buttonFor(actSaveLog, this);
    btnClose = buttonFor(actClose, this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnClearLog);
    buttons->addWidget(btnSaveLog);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addWidget(me, 1);
    main->addLayout(buttons);

    resize(640, 420);
    SetLang();
    refreshFromLog();
}

void TFormErrors::SetLang() {
    const TErrorsModuleStrings &s = AppStrings.Errors;
    setWindowTitle(s.Caption);
    actClearLog->setText(s.actClearLog);
    actSaveLog->setText(s.actSaveLog);
    actClose->setText(s.actClose);
}

void TFormErrors::refreshFromLog() {
    me->setPlainText(m_log ? m_log->lines().join(QLatin1Char('\n')) : QString());
    // The newest entry is what the user wants to see, from the start of its lines: the cursor at the
    // end of a long last line would scroll the box sideways.
    me->moveCursor(QTextCursor::End);
    // The order matters: first the end of the text, then the start of that last line.
    me->moveCursor(QTextCursor::StartOfLine);
    me->verticalScrollBar()->setValue(me->verticalScrollBar()->maximum());
    // The view ends at the bottom and the left edge, even when the last line is wide.
    me->horizontalScrollBar()->setValue(0);
}

void TFormErrors::actClearLogExecute() {
    // The batch's error counter goes on: the next entry keeps its number.
    if (m_log)
        m_log->clearText();
    me->clear();
}

void TFormErrors::actSaveLogExecute() {
    // The folder comes from DialogStartDir given the last save folder, and the default log name is
    // added to it.
    const QString initial = QDir(DialogStartDir({m_lastSaveDir})).filePath(defaultLogFileName());
    const QString filter = AppStrings.Errors.dlgSaveLogFilter + QStringLiteral(" (*.log)");
    // With no chooser set, nothing is saved.
    const QString path = m_chooseFile ? m_chooseFile(this, initial, filter) : QString();
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, so it is kept even when the write fails.
    m_lastSaveDir = QFileInfo(path).absolutePath();
    saveLogTo(path);
}

bool TFormErrors::saveLogTo(const QString &path) {
    // The box's text is split back into lines and written; on failure an error box, kept on top,
    // reports it and false is returned.
    if (TextFile::writeLines(path, TextFile::splitLines(me->toPlainText())))
        return true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sondrik"),
                    QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Ok, this);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return false;
}
