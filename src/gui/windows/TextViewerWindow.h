#pragma once
// A window that shows a text file shipped with the program (the manual, the bitrate table), so it
// opens inside the program whatever the desktop would open the file with.

#include <QDialog>

class QTextBrowser;

class TextViewerWindow : public QDialog {
    Q_OBJECT
public:
    explicit TextViewerWindow(QWidget *owner = nullptr);

    // Shows `file` (Markdown or plain text) under `title` and brings the window to the front.
    // False, and the window left as it was, when the file cannot be read.
    bool showFile(const QString &file, const QString &title, bool markdown);

    QTextBrowser *m_text = nullptr;
};
