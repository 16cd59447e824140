/*
 * A table view over FileListModel that selects whole rows, keeps the selection coloured when
 * unfocused and widens its narrow columns for larger desktop fonts. It accepts drops only, but
 * starts its own drags. A left press on a row followed by a move past the drag distance sends a
 * MIME payload naming this process and this view. Dropping such a payload back on the list asks
 * the model to move the selected row to the row under the cursor. Dropped local files are passed
 * on through pathsDropped.
 */
#include "gui/FileListView.h"

#include "filelist/FileListModel.h"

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
#include <QUrl>

#include <algorithm>

namespace {

// Identifies this very list in a drag, so a row dragged from another program instance is not taken
// for one of ours.
QByteArray listIdentity(const FileListView *view) {
    // The form is "pid:address", with the address in hex; createRowMimeData appends another colon
    // and the row.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(quintptr(view), 16);
}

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
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The design widths suit a small 8-point face. With a larger desktop font the narrow columns
    // grow so "518.27 KB" and "Ready" are not cut off, and the file column gives the room back.
    const double scale = std::clamp(fontMetrics().averageCharWidth() / 5.0, 1.0, 2.0);
    std::array<int, 5> widths = DesignColumnWidths;
    int extra = 0;
    for (const int column :
         {int(FileListModel::ColNo), int(FileListModel::ColSize), int(FileListModel::ColStatus)}) {
        const int wider = int(DesignColumnWidths[size_t(column)] * scale + 0.5);
        extra += wider - widths[size_t(column)];
        widths[size_t(column)] = wider;
    }
    // The file column gives back the sum of those gains, but never below half its design width:
    // from a design width of 300, extra 60 leaves 240 while extra 200 stops at 150.
    widths[FileListModel::ColFile] = std::max(DesignColumnWidths[FileListModel::ColFile] / 2,
                                              DesignColumnWidths[FileListModel::ColFile] - extra);
    setColumnWidths(widths);
    // Keep showing the selection when the list loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileListView::selectedRowChanged);
}

// Returns the lowest selected row, or -1 when nothing is selected; with extended selection the
// selected rows need not come in order.
int FileListView::selectedRow() const {
    int first = -1;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void FileListView::selectRow(int row) {
    // An out-of-range row, such as -1 or count(), clears the selection instead.
    if (row < 0 || row >= m_model->count()) {
        clearSelection();
        return;
    }
    QTableView::selectRow(row);
}

std::array<int, 5> FileListView::columnWidths() const {
    std::array<int, 5> widths{};
    for (int i = 0; i < 5; ++i)
        widths[size_t(i)] = columnWidth(i);
    return widths;
}

void FileListView::setColumnWidths(const std::array<int, 5> &widths) {
    for (int i = 0; i < 5; ++i)
        setColumnWidth(i, widths[size_t(i)]);
}

void FileListView::contextMenuEvent(QContextMenuEvent *event) {
    // Emitted before the menu opens so a receiver can set up its items; no menu is shown while
    // m_popup is unset.
    Q_EMIT aboutToShowPopup();
    if (m_popup)
        m_popup->exec(event->globalPos());
}

void FileListView::keyReleaseEvent(QKeyEvent *event) {
    // The base handling runs first, so receivers see the selection as the key left it.
    QTableView::keyReleaseEvent(event);
    Q_EMIT keyReleased();
}

void FileListView::mousePressEvent(QMouseEvent *event) {
    QTableView::mousePressEvent(event);
    m_pressPos = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressPos);
    // Only a left press on an existing row can start a row drag; -1 marks that none can.
    m_pressRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
}

void FileListView::mouseMoveEvent(QMouseEvent *event) {
    if ((event->buttons() & Qt::LeftButton) && m_pressRow >= 0 &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = m_pressRow;
        // Cleared before the drag so one press starts at most one drag; the base handler is
        // skipped for this move.
        m_pressRow = -1;
        startRowDrag(row);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

QMimeData *FileListView::createRowMimeData(int row) const {
    auto *mime = new QMimeData;
    mime->setData(rowMimeType(), listIdentity(this) + ':' + QByteArray::number(row));
    return mime;
}

void FileListView::startRowDrag(int row) {
    auto *drag = new QDrag(this);
    drag->setMimeData(createRowMimeData(row));
    // exec runs its own event loop until the drop ends, and the drag object is owned by the view.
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
    // A drop that handleDrop refuses is ignored, so the source sees it as not taken.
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
        // The trailing colon stops a prefix match across views: identity "12:ab" must not match a
        // payload from view "12:abc".
        const QByteArray identity = listIdentity(this) + ':';
        if (!payload.startsWith(identity))
            return false;
        // The row moved is the lowest selected row, not the number in the payload. A drop with no
        // selection, or outside any row, still counts as handled and changes nothing.
        const int selected = selectedRow();
        const QModelIndex target = indexAt(pos);
        if (selected < 0 || !target.isValid())
            return true;
        m_model->ReplaceLvItems(selected, target.row());
        return true;
    }
    // Any other data counts only if it carries local file paths.
    const QStringList paths = DroppedLocalPaths(mime);
    if (paths.isEmpty())
        return false;
    Q_EMIT pathsDropped(paths);
    return true;
}

// URLs that are not local files are skipped; a null mime, or one without URLs, gives an empty
// list.
QStringList DroppedLocalPaths(const QMimeData *mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}
