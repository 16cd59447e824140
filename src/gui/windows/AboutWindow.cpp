/*
 * Builds the about dialog: a frame holding a centred column of labels, two of them LinkLabels that
 * emit clicked on a left-button release inside them or on Return, Enter or Space. The frame's
 * sheet colours the links and outlines the focused label. setLang fills all texts and hides a link
 * whose address is empty. A click opens the address with a Lang query parameter naming the active
 * language. Esc or the given close key hides the window rather than deleting it.
 */
#include "gui/windows/AboutWindow.h"

#include "config/BuildInfo.h"
#include "config/WebAddresses.h"
#include "gui/desktop/GuiServices.h"
#include "lang/AppStrings.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Reachable from the keyboard too; the frame of the sheet or style shows the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::setUnderline(bool underline) {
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
    // The release must fall inside the label, so pressing and then dragging off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *event) {
    // These three keys act as a click; any other key goes on to QLabel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

AboutWindow::AboutWindow(QWidget *owner, const QKeySequence &closeKey) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_pnMain = new QFrame(this);
    m_pnMain->setObjectName(QStringLiteral("pnMain"));
    // The window takes the colours of the current look (a dark sheet included); the links take its
    // link colour, so they stay readable on any background.
    m_pnMain->setStyleSheet(QStringLiteral("QLabel#lblWWW, QLabel#lblDonation { color: palette(link); }"
                                           " QLabel#lblDonation { font-weight: bold; }"
                                           " QLabel:focus { border: 1px dotted palette(text); }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pnMain);

    m_lblName = new QLabel(m_pnMain);
    QFont big = m_lblName->font();
    // 2.2 times the inherited point size, so a 9 pt label font becomes 19.8 pt.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    m_lblName->setFont(big);
    m_lblVersion = new QLabel(m_pnMain);
    m_lblDate = new QLabel(m_pnMain);
    m_lblCredit = new QLabel(m_pnMain);
    // Linking FFmpeg's libraries as the system ships them makes the program a GPL work.
    m_lblLicence = new QLabel(m_pnMain);
    m_lblWWW = new LinkLabel(m_pnMain);
    m_lblWWW->setObjectName(QStringLiteral("lblWWW"));
    m_lblDonation = new LinkLabel(m_pnMain);
    m_lblDonation->setObjectName(QStringLiteral("lblDonation"));

    auto *layout = new QVBoxLayout(m_pnMain);
    layout->setContentsMargins(36, 24, 36, 24);
    layout->setSpacing(6);
    // The casts let one initializer list hold the LinkLabels beside the plain labels.
    for (QLabel *label : {m_lblName, m_lblVersion, m_lblDate, m_lblCredit, m_lblLicence,
                          static_cast<QLabel *>(m_lblWWW), static_cast<QLabel *>(m_lblDonation)}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignHCenter);
        // Extra space after the date and after the licence splits the column into three groups:
        // name, version and date; credit and licence; the links.
        if (label == m_lblDate || label == m_lblLicence)
            layout->addSpacing(8);
    }
    // A fixed size constraint makes the window exactly as large as its labels need. It follows
    // them when setLang changes the texts or hides a link.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    m_actEsc = new QAction(this);
    m_actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actClose = new QAction(this);
    m_actClose->setShortcut(closeKey);
    // WindowShortcut keeps both keys working only while this window is active; both only hide it.
    for (QAction *a : {m_actEsc, m_actClose}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, &QWidget::hide);
    }
    connect(m_lblWWW, &LinkLabel::clicked, this, &AboutWindow::lblWWWClick);
    connect(m_lblDonation, &LinkLabel::clicked, this, &AboutWindow::lblDonationClick);
    setLang();
}

void AboutWindow::setLang() {
    setWindowTitle(appStrings.About.Caption);
    m_lblName->setText(QStringLiteral("Sondrik"));
    m_lblVersion->setText(appStrings.About.Version.arg(programVersion()));
    // The date of this build, in a form every language reads.
    m_lblDate->setText(appStrings.About.BuildDate.arg(buildDate().toString(Qt::ISODate)));
    m_lblCredit->setText(appStrings.About.Credit);
    m_lblLicence->setText(messageText(appStrings.About.Licence));
    // A page the build names no address for is not offered.
    m_lblWWW->setText(WebAddresses::homePage());
    m_lblWWW->setToolTip(m_lblWWW->text());
    m_lblWWW->setVisible(!WebAddresses::homePage().isEmpty());
    m_lblDonation->setText(appStrings.About.Donation);
    // The donation address is kept in the tool tip, because the caption is a translated text;
    // lblDonationClick reads the address back from there.
    m_lblDonation->setToolTip(WebAddresses::donationPage());
    m_lblDonation->setVisible(!WebAddresses::donationPage().isEmpty());
}

void AboutWindow::lblWWWClick() {
    // The page label's text is the address itself, so it serves as the base of the opened link.
    guiServices().openExternally(m_lblWWW->text() + QStringLiteral("?Lang=") + appStrings.LanguageName);
}

void AboutWindow::lblDonationClick() {
    guiServices().openExternally(m_lblDonation->toolTip() + QStringLiteral("?Lang=") +
                                 appStrings.LanguageName);
}
