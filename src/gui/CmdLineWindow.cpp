/*
 * A tool window showing a command line in a read-only, wrapping, fixed-width box, with an optional
 * red problem line below it. showCommand sets both; commandText and problem read them back, and
 * problem gives an empty string while that line is hidden. Escape only hides the window.
 */
#include "gui/CmdLineWindow.h"

#include "lang/AppStrings.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormCmdLine::TFormCmdLine(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormCmdLine"));
    setSizeGripEnabled(true);

    me = new QPlainTextEdit(this);
    me->setReadOnly(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    me->setFont(fixed);
    me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    me->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping anywhere lets long paths with no spaces fit the width instead of running past it.
    me->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPalette pal = me->palette();
    pal.setColor(QPalette::Base, QColor(0xFC, 0xF9, 0xD1));
    pal.setColor(QPalette::Text, Qt::black);
    me->setPalette(pal);

    lblProblem = new QLabel(this);
    // Plain text, so a message holding markup characters is shown as it is.
    lblProblem->setTextFormat(Qt::PlainText);
    lblProblem->setWordWrap(true);
    QPalette warn = lblProblem->palette();
    warn.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    lblProblem->setPalette(warn);
    lblProblem->hide();

    actEsc = new QAction(this);
    actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    actEsc->setShortcutContext(Qt::WindowShortcut);
    addAction(actEsc);
    connect(actEsc, &QAction::triggered, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(me, 1);
    layout->addWidget(lblProblem);

    resize(600, 160);
    SetLang();
}

void TFormCmdLine::SetLang() {
    setWindowTitle(AppStrings.Main.CommandLineInfo);
}

void TFormCmdLine::showCommand(const QString &text, const QString &problem) {
    // The title is set on every show as well as in SetLang.
    setWindowTitle(AppStrings.Main.CommandLineInfo);
    me->setPlainText(text);
    lblProblem->setText(problem);
    // An empty problem hides the label, so it takes no room in the layout.
    lblProblem->setVisible(!problem.isEmpty());
}

QString TFormCmdLine::commandText() const {
    return me->toPlainText();
}

QString TFormCmdLine::problem() const {
    // Visibility decides the result, so text left over from an earlier problem is not returned.
    return lblProblem->isHidden() ? QString() : lblProblem->text();
}
