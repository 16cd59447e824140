/*
 * Shows the file-list model as a read-only table with whole-row selection, sized from the current
 * font, and routes keys, drags, drops and context-menu requests either to the model or to signals
 * for the window. A row drag carries this view's process id and address plus the row number. A
 * drop accepts that data only when the prefix matches, then hands the selected row and the row
 * under the pointer to the model's replaceRows. URL drops become local paths emitted through
 * pathsDropped. m_directoryWidth keeps the directory width the user chose, while
 * fitDirectoryColumn lends part of it to the stretched name column; m_fittingColumns tells the two
 * kinds of resize apart.
 */
#include "gui/mainwindow/FileListView.h"

#include "filelist/FileListModel.h"
#include "lang/AppStrings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace {

// Identifies this very list in a drag, so a row dragged from another program instance is not taken
// for one of ours.
QByteArray listIdentity(const FileListView *view) {
    // Two views in one process differ by address, and equal addresses in two processes differ by
    // pid. For example, pid 4242 and an address of 0x55d0 give "4242:55d0".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(quintptr(view), 16);
}

// Directories lose their middle, not their end: the album folder is what tells rows apart.
class MiddleElideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        // The base call fills the option first, so the elide mode set afterwards overrides
        // whatever it chose.
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

} // namespace

QString FileListView::rowMimeType() {
    return QStringLiteral("application/x-sondrik-file-list-row");
}

FileListView::FileListView(FileListModel *model, QWidget *parent) : QTableView(parent), m_model(model) {
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Runs before the widths are set, so the row height and column 0's minimum follow the style
    // and font in use.
    followFont();
    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 means no column shows an arrow at start-up.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The file name takes whatever width the other columns leave.
    header->setSectionResizeMode(FileListModel::ColFile, QHeaderView::Stretch);
    // A width the user drags is the directory column's own; one that fitting sets is lent.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        // The flag is true only inside fitDirectoryColumn's own setColumnWidth, so a width lent
        // there never overwrites the user's.
        if (section == FileListModel::ColDirectory && !m_fittingColumns)
            m_directoryWidth = newSize;
    });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
        // Only a real column sorts the model; -1 is the "no sort column" value.
        if (section >= 0)
            m_model->sortRows(section, order);
    });
    // New rows and exchanged rows break the order the arrow claims; the next click sorts afresh.
    connect(model, &QAbstractItemModel::rowsInserted, this, &FileListView::clearSortIndicator);
    connect(model, &QAbstractItemModel::modelReset, this, &FileListView::clearSortIndicator);
    // The design widths suit a small 8-point face. With a larger desktop font the narrow columns
    // grow so "518.27 KB" and "Ready" are not cut off.
    const double scale = std::clamp(fontMetrics().averageCharWidth() / 5.0, 1.0, 2.0);
    std::array<int, 5> widths = DesignColumnWidths;
    for (const int column :
         {int(FileListModel::ColNo), int(FileListModel::ColSize), int(FileListModel::ColStatus)})
        widths[size_t(column)] = int(DesignColumnWidths[size_t(column)] * scale + 0.5);
    // The duration and track columns are not in the five-entry array; they are sized below from
    // the same scale.
    setColumnWidths(widths);
    setItemDelegateForColumn(FileListModel::ColDirectory, new MiddleElideDelegate(this));
    setColumnWidth(FileListModel::ColDuration, int(60 * scale + 0.5));
    setColumnWidth(FileListModel::ColTrack, int(40 * scale + 0.5));
    // Called again because the duration and track widths just set are among the columns subtracted
    // from the viewport width.
    fitDirectoryColumn();
    // Keep showing the selection when the list loses the focus.
    QPalette pal = palette();
    // The inactive colour group takes the active highlight colours.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // Forwards the selection model's signal as the view's own, with no further filtering.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileListView::selectedRowChanged);
}

int FileListView::selectedRow() const {
    // The selection model does not report rows in list order, so the smallest row is searched for.
    // Rows 5 and 2 selected give 2; an empty selection gives -1.
    int first = -1;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void FileListView::selectRow(int row) {
    // An out-of-range row, -1 included, clears the selection instead of selecting nothing in
    // particular.
    if (row < 0 || row >= m_model->count()) {
        clearSelection();
        return;
    }
    QTableView::selectRow(row);
}

QList<int> FileListView::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    // Sorted because selectedRows() reports the rows in the order they were selected.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FileListView::toggleSelectedChecks() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The current row decides only if it is among the selected rows; otherwise the lowest selected
    // row decides. Example: rows 1, 3 and 4 are selected, the current row is 3 and it is
    // unchecked, so all three become checked.
    const int current = currentIndex().isValid() && rows.contains(currentIndex().row()) ? currentIndex().row()
                                                                                        : rows.constFirst();
    m_model->setCheckedRows(rows, !m_model->isChecked(current));
}

int FileListView::numberColumnMinimumWidth() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Asks the style how large an item is with a checked box and the text "99999". It then adds
    // the focus-frame margin on both sides and 4 pixels of slack.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("99999");
    option.checkState = Qt::Checked;
    const QSize needed = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    return needed.width() + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 4;
}

void FileListView::followFont() {
    // A 16-pixel font line with a 13-pixel indicator gives max(22, 17) = 22. Setting both the
    // minimum and the default fixes every row at that height.
    const int height = std::max(fontMetrics().height() + 6,
                                style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this) + 4);
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
    // Column 0 only ever grows here, so a wider width chosen by the user survives a font change.
    if (columnWidth(FileListModel::ColNo) < numberColumnMinimumWidth())
        setColumnWidth(FileListModel::ColNo, numberColumnMinimumWidth());
}

void FileListView::clearSortIndicator() {
    // Blocking the header's signals keeps the sortIndicatorChanged lambda from sorting. The update
    // repaints the header so the arrow disappears.
    QSignalBlocker quiet(horizontalHeader());
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->viewport()->update();
}

void FileListView::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    // A new font or style changes the text height, the indicator size and the size of "99999".
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        followFont();
}

bool FileListView::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::Resize) {
        // The base class handles the resize first, so the viewport width is current when the
        // directory column is fitted.
        const bool handled = QTableView::viewportEvent(event);
        fitDirectoryColumn();
        return handled;
    }
    if (event->type() == QEvent::ToolTip) {
        // Only a text that its column cuts off gets a tool tip: the full text.
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const int needed = sizeHintForIndex(index).width();
            // A cell gets a tip when its size hint is wider than its visible rectangle.
            if (!text.isEmpty() && needed > visualRect(index).width())
                tip = text;
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        // Returning true keeps the base class from showing a tool tip of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

std::array<int, 5> FileListView::columnWidths() const {
    std::array<int, 5> widths{};
    for (int i = 0; i < 5; ++i)
        widths[size_t(i)] = columnWidth(i);
    // The saved directory width is the user's, not one that fitDirectoryColumn narrowed for the
    // moment.
    widths[FileListModel::ColDirectory] = m_directoryWidth;
    return widths;
}

void FileListView::setColumnWidths(const std::array<int, 5> &widths) {
    for (int i = 0; i < 5; ++i)
        setColumnWidth(i, widths[size_t(i)]);
    // A saved width from a smaller font must still show a five-digit number.
    setColumnWidth(FileListModel::ColNo, std::max(widths[0], numberColumnMinimumWidth()));
    m_directoryWidth = widths[FileListModel::ColDirectory];
    fitDirectoryColumn();
}

void FileListView::fitDirectoryColumn() {
    // Room for a name of some 24 characters; the directory keeps a few, elided in the middle (its tool tip
    // shows it whole).
    const int chars = fontMetrics().averageCharWidth();
    // Sums every column except the stretched name column and the directory column.
    int others = 0;
    for (int column = 0; column < FileListModel::ColumnCount; ++column) {
        if (column != FileListModel::ColFile && column != FileListModel::ColDirectory)
            others += columnWidth(column);
    }
    const int room = viewport()->width() - others - 24 * chars;
    // With 7-pixel characters, a 600-pixel viewport, 300 pixels of other columns and a stored
    // width of 200, room is 600 - 300 - 168 = 132, giving max(132, 28) = 132. With a 400-pixel
    // viewport, room is -68, giving 28. The result never exceeds the stored width.
    const int width = std::max(std::min(room, m_directoryWidth), std::min(4 * chars, m_directoryWidth));
    // Skipping an equal width avoids a needless resize and sectionResized signal.
    if (width == columnWidth(FileListModel::ColDirectory))
        return;
    // The rollback restores the flag when the function returns, after the resize signal has run.
    const QScopedValueRollback fitting(m_fittingColumns, true);
    setColumnWidth(FileListModel::ColDirectory, width);
}

void FileListView::paintEvent(QPaintEvent *event) {
    // The base paints the empty table first; the hint is drawn over it only when the model has no
    // rows.
    QTableView::paintEvent(event);
    if (m_model->count() > 0)
        return;
    // An empty list says how to fill it.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(12, 12, -12, -12);
    painter.drawText(area, int(Qt::AlignCenter | Qt::TextWordWrap), emptyListHint());
}

QString FileListView::emptyListHint() {
    return appStrings.Main.lvEmptyHint;
}

void FileListView::contextMenuEvent(QContextMenuEvent *event) {
    // Emitted before the menu opens, so listeners can update the actions first. Nothing is shown
    // while no menu has been set; exec blocks until the menu closes.
    Q_EMIT aboutToShowPopup();
    if (m_popup)
        m_popup->exec(event->globalPos());
}

void FileListView::keyPressEvent(QKeyEvent *event) {
    // Space with modifiers goes to the base class. Accepting the plain Space keeps the base from
    // handling it as well.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        toggleSelectedChecks();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FileListView::keyReleaseEvent(QKeyEvent *event) {
    QTableView::keyReleaseEvent(event);
    // Emitted after the base class has processed the release.
    Q_EMIT keyReleased();
}

void FileListView::mousePressEvent(QMouseEvent *event) {
    // The base class handles the press first, so the pressed row is already selected when a drag
    // starts; handleDrop later reads that selection.
    QTableView::mousePressEvent(event);
    m_pressPos = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressPos);
    // Only a left press on a row arms a drag; -1 disarms it.
    m_pressRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
}

void FileListView::mouseMoveEvent(QMouseEvent *event) {
    if ((event->buttons() & Qt::LeftButton) && m_pressRow >= 0 &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow;
        // Disarmed before the drag, so one press starts at most one drag. Returning skips the base
        // class, which would otherwise extend the selection while the pointer moves.
        m_pressRow = -1;
        startRowDrag(row);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

QMimeData *FileListView::createRowMimeData(int row) const {
    auto *mime = new QMimeData;
    // The data reads identity, colon, row, for example "4242:55d0:3".
    mime->setData(rowMimeType(), listIdentity(this) + ':' + QByteArray::number(row));
    return mime;
}

void FileListView::startRowDrag(int row) {
    auto *drag = new QDrag(this);
    drag->setMimeData(createRowMimeData(row));
    // exec blocks until the drag ends; a drop on this list arrives through dropEvent while it
    // runs.
    drag->exec(Qt::MoveAction);
}

void FileListView::dragEnterEvent(QDragEnterEvent *event) {
    // Anything may be dragged over the list; what a drop does is decided when it lands.
    event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent *event) {
    event->acceptProposedAction();
}

void FileListView::dropEvent(QDropEvent *event) {
    // A drop that handleDrop refuses is ignored, so the source sees no move.
    if (handleDrop(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool FileListView::handleDrop(const QMimeData *mime, const QPoint &pos) {
    if (!mime)
        return false;
    if (mime->hasFormat(rowMimeType())) {
        // Only a row of this list: its identity leads the data.
        const QByteArray payload = mime->data(rowMimeType());
        const QByteArray identity = listIdentity(this) + ':';
        // A row from another list or another process is refused, and its data is not read as URLs.
        if (!payload.startsWith(identity))
            return false;
        const int selected = selectedRow();
        const QModelIndex target = indexAt(pos);
        // No selection, or a drop below the last row, ends the drop as handled without changing
        // anything.
        if (selected < 0 || !target.isValid())
            return true;
        m_model->replaceRows(selected, target.row());
        // The model emits no insert or reset for this change, so the arrow is cleared here.
        clearSortIndicator();
        return true;
    }
    const QStringList paths = droppedLocalPaths(mime);
    // A drop with neither a row of this list nor a local file is refused.
    if (paths.isEmpty())
        return false;
    Q_EMIT pathsDropped(paths);
    return true;
}

QStringList droppedLocalPaths(const QMimeData *mime) {
    // Null data or data without URLs gives an empty list. URLs are kept in the order they came.
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}
