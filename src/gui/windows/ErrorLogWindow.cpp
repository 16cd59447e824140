/*
 * Builds a resizable tool dialog whose text box shows the ErrorLog's lines in a fixed-width font
 * without wrapping, with three buttons driven by actions. Clear empties both the log's text and
 * the box. Save asks for a path through a replaceable chooser, which defaults to a file dialog,
 * remembers the chosen folder and writes the box's current text rather than the log. Esc and Close
 * run close(). setLang retitles the actions, and the buttons follow through the actions' changed
 * signal.
 */
#include "gui/windows/ErrorLogWindow.h"

#include "gui/desktop/GuiServices.h"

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
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    // The path is split so the dialog opens in its folder with the file name already filled in.
    dialog.setDirectory(QFileInfo(initialPath).absolutePath());
    dialog.selectFile(QFileInfo(initialPath).fileName());
    // Asking before an existing file is replaced is the dialog's default.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QPushButton *buttonFor(QAction *action, QWidget *parent) {
    auto *button = new QPushButton(parent);
    // Without auto-default the buttons do not become the dialog's default, so Return is not turned
    // into a click.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The caption is also the button's hint.
    auto sync = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->text());
    };
    // Only later changes are copied. The buttons get their captions when setLang sets the action
    // texts, which the constructor runs after the buttons exist.
    QObject::connect(action, &QAction::changed, button, sync);
    return button;
}

// True when narrow, wide, digit, blank and punctuation glyphs all advance by the same width.
bool hasEqualAdvances(const QFont &font) {
    const QFontMetrics metrics(font);
    // Every probe glyph is measured against "M": with "M" 9 pixels wide, an "i" of 5 ends the
    // check with false.
    const int width = metrics.horizontalAdvance(QLatin1Char('M'));
    for (const QChar c : QStringLiteral("iWl.0 :_|m")) {
        if (metrics.horizontalAdvance(c) != width)
            return false;
    }
    // Glyphs that all measured 0 would pass the loop, so a zero width is rejected here.
    return width > 0;
}

// The system's fixed-width font. Some families fontconfig offers as "monospace" are not marked fixed
// pitch for Qt; then the first installed family that is, provided its glyphs really are equally wide.
QFont fixedWidthFont(int pointSize) {
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSize(pointSize);
    // Both the resolved font's fixed-pitch flag and the measured advances must agree before the
    // system font is taken.
    if (QFontInfo(system).fixedPitch() && hasEqualAdvances(system))
        return system;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        const QFont candidate(family, pointSize);
        // The family must be the one actually resolved, so a substituted font is not mistaken for
        // the listed family.
        if (QFontInfo(candidate).family() == family && hasEqualAdvances(candidate))
            return candidate;
    }
    // With no fitting family, the system font is used even though its widths may differ.
    return system;
}

} // namespace

ErrorLogWindow::ErrorLogWindow(ErrorLog *log, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_log(log), m_chooseFile(chooseWithDialog) {
    setObjectName(QStringLiteral("FormErrors"));
    setSizeGripEnabled(true);

    m_me = new QPlainTextEdit(this);
    m_me->setFont(fixedWidthFont(9));
    m_me->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_actClearLog = new QAction(this);
    m_actSaveLog = new QAction(this);
    m_actClose = new QAction(this);
    m_actEsc = new QAction(this);
    m_actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actEsc->setShortcutContext(Qt::WindowShortcut);
    addAction(m_actEsc);
    connect(m_actClearLog, &QAction::triggered, this, &ErrorLogWindow::actClearLogExecute);
    connect(m_actSaveLog, &QAction::triggered, this, &ErrorLogWindow::actSaveLogExecute);
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);
    connect(m_actEsc, &QAction::triggered, this, &QWidget::close);

    m_btnClearLog = buttonFor(m_actClearLog, this);
    m_btnSaveLog = buttonFor(m_actSaveLog, this);
    m_btnClose = buttonFor(m_actClose, this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnClearLog);
    buttons->addWidget(m_btnSaveLog);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addWidget(m_me, 1);
    main->addLayout(buttons);

    resize(640, 420);
    setLang();
    refreshFromLog();
}

void ErrorLogWindow::setLang() {
    const ErrorsModuleStrings &s = appStrings.Errors;
    setWindowTitle(s.Caption);
    m_actClearLog->setText(s.actClearLog);
    m_actSaveLog->setText(s.actSaveLog);
    m_actClose->setText(s.actClose);
}

void ErrorLogWindow::refreshFromLog() {
    // A null log leaves the box empty; the log's lines are joined with a bare newline.
    m_me->setPlainText(m_log ? m_log->lines().join(QLatin1Char('\n')) : QString());
    // The newest entry is what the user wants to see, from the start of its lines: the cursor at the
    // end of a long last line would scroll the box sideways.
    m_me->moveCursor(QTextCursor::End);
    m_me->moveCursor(QTextCursor::StartOfLine);
    // The scroll bars are set after the cursor moves, so the box ends on the last line, scrolled
    // fully to the left.
    m_me->verticalScrollBar()->setValue(m_me->verticalScrollBar()->maximum());
    m_me->horizontalScrollBar()->setValue(0);
}

void ErrorLogWindow::actClearLogExecute() {
    // The batch's error counter goes on: the next entry keeps its number.
    if (m_log)
        m_log->clearText();
    m_me->clear();
}

void ErrorLogWindow::actSaveLogExecute() {
    // The last save's folder is passed to dialogStartDir, and the default file name is joined to
    // the folder it returns.
    const QString initial = QDir(dialogStartDir({m_lastSaveDir})).filePath(defaultLogFileName());
    const QString filter = appStrings.Errors.dlgSaveLogFilter + QStringLiteral(" (*.log)");
    // A cleared chooser counts as a cancel, the same as an empty path.
    const QString path = m_chooseFile ? m_chooseFile(this, initial, filter) : QString();
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, so it is kept even when the write fails.
    m_lastSaveDir = QFileInfo(path).absolutePath();
    saveLogTo(path);
}

bool ErrorLogWindow::saveLogTo(const QString &path) {
    // The box's text, the user's edits included, is split into lines and written; the log itself
    // is not touched.
    if (TextFile::writeLines(path, TextFile::splitLines(m_me->toPlainText())))
        return true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sondrik"),
                    QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Ok, this);
    // The error box is kept above other windows while it waits for Ok.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return false;
}
