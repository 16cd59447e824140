#pragma once
// The about window: name, version, date, a credit line and two links (product page, donation page)
// that open in the browser with the active language appended.

#include "gui/LanguageAware.h"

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

class TFormAbout : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    // `closeKey` also closes the window (the key that opens it).
    explicit TFormAbout(QWidget *owner = nullptr, const QKeySequence &closeKey = {});

    void SetLang() override;
    void lblWWWClick();
    void lblDonationClick();

    QFrame *pnMain;
    QLabel *lblName;
    QLabel *lblVersion;
    QLabel *lblDate;
    QLabel *lblCredit;
    LinkLabel *lblWWW;
    LinkLabel *lblDonation;
    QAction *actEsc;
    QAction *actClose;
};
