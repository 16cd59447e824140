#pragma once
// The file list: a read-only table of checkable rows over the file-list model. Rows are
// reordered by dragging one row onto another (the two exchange their texts); files, folders and list
// files dragged in from a file manager are handed to the window.

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTableView>

#include <array>

class FileListModel;
class QMenu;

class FileListView : public QTableView {
    Q_OBJECT
public:
    // Widths of the five columns at design time.
    static constexpr std::array<int, 5> DesignColumnWidths = {40, 240, 128, 65, 54};
    // The drag format of a row moved inside the list.
    static QString rowMimeType();

    explicit FileListView(FileListModel *model, QWidget *parent = nullptr);

    FileListModel *fileList() const { return m_model; }
    // The first selected row in list order, -1 without one.
    int selectedRow() const;
    // Every selected row, top to bottom.
    QList<int> selectedRows() const;
    // Space: the selected rows all take the opposite of the current row's check mark.
    void toggleSelectedChecks();
    // The width column 0 needs for its check box and a five-digit number.
    int numberColumnMinimumWidth() const;
    void selectRow(int row);

    // The widths as the user set them: the directory column's is the one it takes when there is room,
    // also while a narrow window lends part of it to the names.
    std::array<int, 5> columnWidths() const;
    void setColumnWidths(const std::array<int, 5> &widths);

    // What an empty list shows in its middle.
    static QString emptyListHint();

    // The pop-up menu `popLv`; the window fills it.
    void setPopupMenu(QMenu *menu) { m_popup = menu; }

    // The drag data of `row` of this list (the caller owns it).
    class QMimeData *createRowMimeData(int row) const;

    // What a drop at `pos` (viewport coordinates) does: a row of this list exchanges places with the
    // row under the drop point; URLs from elsewhere become dropped paths. True when handled.
    bool handleDrop(const class QMimeData *mime, const QPoint &pos);

Q_SIGNALS:
    // Paths dropped from outside (files, folders, list files), in the order they came.
    void pathsDropped(const QStringList &paths);
    // Before the pop-up menu opens, and after a key was released in the list.
    void aboutToShowPopup();
    void keyReleased();
    // The selection moved to another row (or to none).
    void selectedRowChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void startRowDrag(int row);
    // Row height from the current font; the header sizes itself from its own.
    void followFont();
    // The list no longer follows the order the sort indicator shows.
    void clearSortIndicator();
    // In a narrow list the directory column gives way first, so the names stay readable.
    void fitDirectoryColumn();

    FileListModel *m_model;
    QMenu *m_popup = nullptr;
    QPoint m_pressPos;
    int m_pressRow = -1;
    int m_directoryWidth = DesignColumnWidths[2]; // as set, before fitDirectoryColumn narrows it
    bool m_fittingColumns = false;
};

// Local paths of the URLs of a drop (non-local URLs are skipped).
QStringList droppedLocalPaths(const class QMimeData *mime);
