#include "gui/windows/TextViewerWindow.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QTextBrowser>
#include <QVBoxLayout>

TextViewerWindow::TextViewerWindow(QWidget *owner) : QDialog(owner) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    m_text = new QTextBrowser(this);
    // Links to web pages go to the browser; the window itself shows only our own file.
    m_text->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    auto *esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(esc);
    connect(esc, &QAction::triggered, this, &QWidget::hide);
    resize(720, 560);
}

bool TextViewerWindow::showFile(const QString &file, const QString &title, bool markdown) {
    QFile f(file);
    // The shipped files are small; anything huge is not what we shipped.
    if (f.size() > 4 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    if (markdown) {
        m_text->document()->setDefaultFont(font());
        m_text->setMarkdown(text);
    } else {
        // Tables line up only in a fixed-width font.
        m_text->document()->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_text->setPlainText(text);
    }
    setWindowTitle(title);
    show();
    raise();
    activateWindow();
    return true;
}
