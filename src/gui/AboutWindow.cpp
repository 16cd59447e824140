/*
 * Builds the about dialog: a white frame holding a fixed-size column of centred labels, two of
 * which are LinkLabel widgets. A LinkLabel emits clicked on a left-button release inside it, or on
 * Return, Enter or Space. The constructor creates the labels, then the shortcuts and connections,
 * and then calls SetLang, which sets every label text, so SetLang needs all labels to exist. A
 * click opens the link's address with the active language name added as a query.
 */
#include "gui/AboutWindow.h"

#include "config/WebAddresses.h"
#include "gui/GuiServices.h"
#include "lang/AppStrings.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent) {
    // Plain text, so an address or translation holding markup characters is shown as it is.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Reachable from the keyboard too; the frame of the sheet or style shows the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::setUnderline(bool underline) {
    // Only this label's font copy gets the underline, so the underline follows the pointer on this
    // label alone.
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void LinkLabel::enterEvent(QEnterEvent *event) {
    setUnderline(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event) {
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    // The click counts only when the button is released inside the label, so pressing, dragging
    // out and releasing does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *event) {
    // These three keys are consumed here, and every other key goes to QLabel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

TFormAbout::TFormAbout(QWidget *owner, const QKeySequence &closeKey) : QDialog(owner) {
    // The fixed-size hint matches the SetFixedSize constraint below, and the dialog stays above
    // other windows.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    pnMain = new QFrame(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    // White in every look, with its own text colours, so the links keep their colours readable.
    pnMain->setStyleSheet(QStringLiteral("QFrame#pnMain { background-color: #ffffff; }"
                                         " QLabel { background: transparent; color: #202020; }"
                                         " QLabel#lblWWW { color: #0645ad; }"
                                         " QLabel#lblDonation { color: #c00000; font-weight: bold; }"
                                         " QLabel:focus { border: 1px dotted #202020; }"));
    auto *outer = new QVBoxLayout(this);
    // Zero margins make the white frame fill the whole dialog.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnMain);

    lblName = new QLabel(pnMain);
    QFont big = lblName->font();
    // The name is drawn bold, at 2.2 times the label's default point size.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    lblName->setFont(big);
    lblVersion = new QLabel(pnMain);
    lblDate = new QLabel(pnMain);
    lblCredit = new QLabel(QStringLiteral("Conversion by FFmpeg, media details by MediaInfo"), pnMain);
    lblWWW = new LinkLabel(pnMain);
    lblWWW->setObjectName(QStringLiteral("lblWWW"));
    lblDonation = new LinkLabel(pnMain);
    lblDonation->setObjectName(QStringLiteral("lblDonation"));

    auto *layout = new QVBoxLayout(pnMain);
    layout->setContentsMargins(36, 24, 36, 24);
    layout->setSpacing(6);
    // The labels are stacked top to bottom in this order; an 8-pixel gap after the date and after
    // the credit line splits them into groups.
    for (QLabel *label : {lblName, lblVersion, lblDate, lblCredit, static_cast<QLabel *>(lblWWW),
                          static_cast<QLabel *>(lblDonation)}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignHCenter);
        if (label == lblDate || label == lblCredit)
            layout->addSpacing(8);
    }
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized, and it
    // grows or shrinks when SetLang changes the texts.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    actEsc = new QAction(this);
    actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    actClose = new QAction(this);
    actClose->setShortcut(closeKey);
    for (QAction *a : {actEsc, actClose}) {
        // Both shortcuts work anywhere in the dialog and only hide it, so it can be shown again as
        // it was.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, &QWidget::hide);
    }
    connect(lblWWW, &LinkLabel::clicked, this, &TFormAbout::lblWWWClick);
    connect(lblDonation, &LinkLabel::clicked, this, &TFormAbout::lblDonationClick);
    SetLang();
}

void TFormAbout::SetLang() {
    setWindowTitle(AppStrings.About.Caption);
    lblName->setText(QStringLiteral("Sondrik"));
    lblVersion->setText(QStringLiteral("Version 1.0"));
    lblDate->setText(QStringLiteral("Dec 10, 2013"));
    // The home-page label shows the address itself, and lblWWWClick opens that text. The donation
    // label shows translated text, so its address sits in the tooltip, which lblDonationClick
    // reads.
    lblWWW->setText(WebAddresses::homePage());
    lblWWW->setToolTip(lblWWW->text());
    lblDonation->setText(AppStrings.About.Donation);
    lblDonation->setToolTip(WebAddresses::donationPage());
}

void TFormAbout::lblWWWClick() {
    // "?Lang=" is added straight after the address text, so the page gets the active language name
    // as a query value.
    guiServices().openExternally(lblWWW->text() + QStringLiteral("?Lang=") + AppStrings.LanguageName);
}

void TFormAbout::lblDonationClick() {
    // The target is whatever the tooltip holds; SetLang sets it to the donation address.
    guiServices().openExternally(lblDonation->toolTip() + QStringLiteral("?Lang=") + AppStrings.LanguageName);
}
