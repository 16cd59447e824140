/*
 * Builds a tool window that stays on top, with a read-only fixed-width text box above a wrapped
 * warning label. The label stays hidden until showCommand gets a non-empty problem. commandText
 * and problem read the shown state back; problem gives an empty string while the label is hidden.
 */
#include "gui/windows/CmdLineWindow.h"

#include "lang/AppStrings.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CmdLineWindow::CmdLineWindow(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormCmdLine"));
    setSizeGripEnabled(true);

    m_me = new QPlainTextEdit(this);
    m_me->setReadOnly(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    m_me->setFont(fixed);
    m_me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wrapping at the widget width, and inside a word when it is too long, lets a long command
    // break across lines in the box.
    m_me->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_me->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The box gets its own fixed base colour with black text, so it does not follow a dark
    // palette.
    QPalette pal = m_me->palette();
    pal.setColor(QPalette::Base, QColor(0xFC, 0xF9, 0xD1));
    pal.setColor(QPalette::Text, Qt::black);
    m_me->setPalette(pal);

    m_lblProblem = new QLabel(this);
    // Plain text format, so a problem message is shown literally and never read as markup.
    m_lblProblem->setTextFormat(Qt::PlainText);
    m_lblProblem->setWordWrap(true);
    QPalette warn = m_lblProblem->palette();
    warn.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_lblProblem->setPalette(warn);
    m_lblProblem->hide();

    m_actEsc = new QAction(this);
    m_actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actEsc->setShortcutContext(Qt::WindowShortcut);
    addAction(m_actEsc);
    connect(m_actEsc, &QAction::triggered, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_me, 1);
    layout->addWidget(m_lblProblem);

    resize(600, 160);
    setLang();
}

void CmdLineWindow::setLang() {
    setWindowTitle(appStrings.Main.CommandLineInfo);
}

void CmdLineWindow::showCommand(const QString &text, const QString &problem) {
    setWindowTitle(appStrings.Main.CommandLineInfo);
    m_me->setPlainText(text);
    m_lblProblem->setText(problem);
    m_lblProblem->setVisible(!problem.isEmpty());
}

QString CmdLineWindow::commandText() const {
    return m_me->toPlainText();
}

QString CmdLineWindow::problem() const {
    // Visibility decides, not the text, so the result matches what the user sees.
    return m_lblProblem->isHidden() ? QString() : m_lblProblem->text();
}
