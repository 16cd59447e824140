#pragma once
// The about window: name, version, date, a credit line and two links (product page, donation page)
// that open in the browser with the active language appended.

#include "gui/desktop/LanguageAware.h"

#include <QDialog>
#include <QLabel>

class QAction;
class QFrame;

// A label that reads as a link: underlined under the mouse, opens on a click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUnderline(bool underline);
};

class AboutWindow : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    // `closeKey` also closes the window (the key that opens it).
    explicit AboutWindow(QWidget *owner = nullptr, const QKeySequence &closeKey = {});

    void setLang() override;
    void lblWWWClick();
    void lblDonationClick();

    QFrame *m_pnMain;
    QLabel *m_lblName;
    QLabel *m_lblVersion;
    QLabel *m_lblDate;
    QLabel *m_lblCredit;
    QLabel *m_lblLicence;
    LinkLabel *m_lblWWW;
    LinkLabel *m_lblDonation;
    QAction *m_actEsc;
    QAction *m_actClose;
};
