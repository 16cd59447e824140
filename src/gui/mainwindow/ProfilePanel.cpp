/*
 * Draws and hosts the profile selector. ProfileItemDelegate::paintItem is the one painter for an
 * item: the delegate calls it for each row of the open list, and ProfileComboBox::paintEvent calls
 * it for the current item after the style has drawn the box with its text cleared, so open and
 * closed look alike. The box keeps its own PanelProfileInfo, which its delegate holds by
 * reference, so one setColors on the box reaches the list as well. ProfilePanel puts the box
 * beside a delete button, passes user activations on as profileChosen and fills its own background
 * in the panel colour.
 */
#include "gui/mainwindow/ProfilePanel.h"

#include "app/ProfileDisplayName.h"
#include "config/AppParams.h"
#include "gui/widgets/ThemeIcon.h"
#include "lang/AppStrings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>

namespace {

// Tab stops fall every this many widths of an 'x' in the item's font.
constexpr int kTabStopChars = 3;

QColor colorOf(Color color) {
    return toQColor(color);
}

} // namespace

void ProfileItemDelegate::paintItem(QPainter *painter, const QRect &rect, const QFont &font, int row,
                                    const QString &text, bool focused, const QPalette &palette,
                                    const PanelProfileInfo &colors) {
    // Tags are parsed out of the text first: a tag's background or font colour replaces the
    // alternating panel colour, and focus replaces both.
    const ProfileItemLook look = parseProfileItemText(text);
    // Even rows take colorItem1, odd rows colorItem2: row 0 gets colorItem1, row 1 colorItem2, row
    // 2 colorItem1 again.
    QColor background = colorOf(row % 2 ? colors.colorItem2 : colors.colorItem1);
    QColor foreground = colorOf(colors.colorFont);
    if (look.background)
        background = colorOf(*look.background);
    if (look.font)
        foreground = colorOf(*look.font);
    if (focused) {
        background = palette.color(QPalette::Highlight);
        foreground = palette.color(QPalette::HighlightedText);
    }
    // Saving and restoring keeps the font, pen and brush set here from reaching whatever the view
    // or the box draws after this item.
    painter->save();
    painter->fillRect(rect, background);
    QFont itemFont = font;
    // Bold goes by row number, not by the text, so whatever item sits at index 1 is drawn bold.
    itemFont.setBold(row == 1);
    painter->setFont(itemFont);
    painter->setPen(foreground);
    // Insets the text 4 pixels from the left and 2 from the top; the right and bottom edges stay
    // those of the item.
    const QRect textRect = rect.adjusted(4, 2, 0, 0);
    QTextOption option;
    option.setTabStopDistance(QFontMetricsF(itemFont).horizontalAdvance(QLatin1Char('x')) * kTabStopChars);
    QString shown = look.text;
    // A carriage return marks a multi-line item: the returns are removed and the text wraps from
    // the top; without one the text stays on a single line, centred vertically.
    if (shown.contains(QLatin1Char('\r'))) {
        shown.remove(QLatin1Char('\r'));
        option.setWrapMode(QTextOption::WordWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    painter->drawText(QRectF(textRect), shown, option);
    painter->restore();
}

int ProfileItemDelegate::itemHeight(const QFont &font) {
    // Example: a line spacing of 16 pixels gives 16 * 2 + 4 = 36 pixels for every item.
    return QFontMetrics(font).lineSpacing() * 2 + 4;
}

void ProfileItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // Either selection or keyboard focus draws the item in the palette's highlight colours.
    const bool focused = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    paintItem(painter, option.rect, option.font, index.row(), index.data().toString(), focused,
              option.palette, m_colors);
}

QSize ProfileItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // Only the height is replaced; the width stays the one the base delegate computes.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(itemHeight(option.font));
    return size;
}

ProfileItemDelegate::ProfileItemDelegate(const PanelProfileInfo &colors, QObject *parent)
    : QStyledItemDelegate(parent), m_colors(colors) {}

ProfileComboBox::ProfileComboBox(QWidget *parent) : QComboBox(parent) {
    // The delegate keeps a reference to m_colors, so later setColors calls recolour the open list
    // without a new delegate.
    setItemDelegate(new ProfileItemDelegate(m_colors, this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is sized for at least 10 characters rather than its longest item.
    setMinimumContentsLength(10);
    setMaxVisibleItems(12);
}

QSize ProfileComboBox::sizeHint() const {
    QSize size = QComboBox::sizeHint();
    // At least one item height plus 6 pixels, so the closed box has room for the two-line item
    // paintItem draws into it.
    size.setHeight(qMax(size.height(), ProfileItemDelegate::itemHeight(font()) + 6));
    return size;
}

QSize ProfileComboBox::minimumSizeHint() const {
    QSize size = QComboBox::minimumSizeHint();
    size.setHeight(qMax(size.height(), ProfileItemDelegate::itemHeight(font()) + 6));
    return size;
}

void ProfileComboBox::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text cleared the style draws only the frame and arrow; the item, tags and colours
    // included, is painted over the edit field below.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no current item (an empty box) only the empty frame is shown; the current index is
    // passed as the row, so the closed box gets that row's alternating colour and bold.
    if (currentIndex() >= 0)
        ProfileItemDelegate::paintItem(&painter, field, font(), currentIndex(), currentText(), false,
                                       palette(), m_colors);
}

ProfilePanel::ProfilePanel(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_cbProfile = new ProfileComboBox(this);
    layout->addWidget(m_cbProfile, 1);
    m_btnDeleteProfile = new QToolButton(this);
    m_btnDeleteProfile->setIcon(themeIcon("edit-delete", QStyle::SP_TrashIcon));
    m_btnDeleteProfile->setAutoRaise(true);
    layout->addWidget(m_btnDeleteProfile, 0, Qt::AlignVCenter);
    // activated comes from the user only: filling or selecting items in code does not load a profile.
    connect(m_cbProfile, &QComboBox::activated, this, &ProfilePanel::profileChosen);
    // This follows every index change, including those made by setItems and selectItem, unlike
    // profileChosen.
    connect(m_cbProfile, &QComboBox::currentIndexChanged, this, &ProfilePanel::updateDeleteButton);
    connect(m_btnDeleteProfile, &QToolButton::clicked, this, &ProfilePanel::deleteRequested);
    // The box is still empty here, index -1, so the button starts disabled.
    updateDeleteButton();
}

void ProfilePanel::updateDeleteButton() {
    // The last session and the encoder defaults are no files the user made.
    m_btnDeleteProfile->setEnabled(m_cbProfile->currentIndex() >= 2);
}

void ProfilePanel::setItems(const QStringList &items) {
    m_cbProfile->clear();
    m_cbProfile->addItems(items);
    // Setting the index in code emits currentIndexChanged but not activated: the delete button
    // follows, no profile is chosen.
    m_cbProfile->setCurrentIndex(0);
}

void ProfilePanel::setLang() {
    m_btnDeleteProfile->setToolTip(appStrings.Main.actDeleteProfile);
    m_btnDeleteProfile->setAccessibleName(appStrings.Main.actDeleteProfile);
    // With fewer than two items there are no built-in entries to rename yet.
    if (m_cbProfile->count() <= 1)
        return;
    m_cbProfile->setItemText(0, appStrings.Main.cbProfile_TheLastSessionSettings);
    m_cbProfile->setItemText(1, appStrings.Main.cbProfile_DefaultSettings);
    // Renaming can leave the box without a selection; item 0 is selected again.
    if (m_cbProfile->currentIndex() < 0)
        m_cbProfile->setCurrentIndex(0);
}

void ProfileComboBox::setColors(const PanelProfileInfo &colors) {
    m_colors = colors;
    update();
}

void ProfilePanel::setColors(const PanelProfileInfo &colors) {
    m_cbProfile->setColors(colors);
    // The box repaints itself; this repaints the panel's background, which paintEvent takes from
    // the box's colours.
    update();
}

void ProfilePanel::selectItem(int index) {
    m_cbProfile->setCurrentIndex(index);
}

void ProfilePanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colorOf(m_cbProfile->colors().colorPanelBackground));
}
