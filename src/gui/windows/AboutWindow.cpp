#include "gui/windows/AboutWindow.h"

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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *event) {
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
    // White in every look, with its own text colours, so the links keep their colours readable.
    m_pnMain->setStyleSheet(QStringLiteral("QFrame#pnMain { background-color: #ffffff; }"
                                           " QLabel { background: transparent; color: #202020; }"
                                           " QLabel#lblWWW { color: #0645ad; }"
                                           " QLabel#lblDonation { color: #c00000; font-weight: bold; }"
                                           " QLabel:focus { border: 1px dotted #202020; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pnMain);

    m_lblName = new QLabel(m_pnMain);
    QFont big = m_lblName->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    m_lblName->setFont(big);
    m_lblVersion = new QLabel(m_pnMain);
    m_lblDate = new QLabel(m_pnMain);
    m_lblCredit = new QLabel(QStringLiteral("Conversion by FFmpeg, media details by MediaInfo"), m_pnMain);
    // Linking FFmpeg's libraries as the system ships them makes the program a GPL work.
    m_lblLicence = new QLabel(QStringLiteral("Free software under the GNU General Public License,\n"
                                             "version 3 or (at your option) any later version"),
                              m_pnMain);
    m_lblWWW = new LinkLabel(m_pnMain);
    m_lblWWW->setObjectName(QStringLiteral("lblWWW"));
    m_lblDonation = new LinkLabel(m_pnMain);
    m_lblDonation->setObjectName(QStringLiteral("lblDonation"));

    auto *layout = new QVBoxLayout(m_pnMain);
    layout->setContentsMargins(36, 24, 36, 24);
    layout->setSpacing(6);
    for (QLabel *label : {m_lblName, m_lblVersion, m_lblDate, m_lblCredit, m_lblLicence,
                          static_cast<QLabel *>(m_lblWWW), static_cast<QLabel *>(m_lblDonation)}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignHCenter);
        if (label == m_lblDate || label == m_lblLicence)
            layout->addSpacing(8);
    }
    outer->setSizeConstraint(QLayout::SetFixedSize);

    m_actEsc = new QAction(this);
    m_actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actClose = new QAction(this);
    m_actClose->setShortcut(closeKey);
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
    m_lblVersion->setText(QStringLiteral("Version 1.0"));
    m_lblDate->setText(QStringLiteral("Dec 10, 2013"));
    m_lblWWW->setText(WebAddresses::homePage());
    m_lblWWW->setToolTip(m_lblWWW->text());
    m_lblDonation->setText(appStrings.About.Donation);
    m_lblDonation->setToolTip(WebAddresses::donationPage());
}

void AboutWindow::lblWWWClick() {
    guiServices().openExternally(m_lblWWW->text() + QStringLiteral("?Lang=") + appStrings.LanguageName);
}

void AboutWindow::lblDonationClick() {
    guiServices().openExternally(m_lblDonation->toolTip() + QStringLiteral("?Lang=") +
                                 appStrings.LanguageName);
}
