#pragma once
// The file list: checkable rows of input files in the order they will be converted. A table model so
// the list view sits on it directly; the batch driver, the command line and the list files work on
// the same object without any widget.

#include "filelist/FileListRow.h"

#include "util/FileUtils.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class FileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Duration and Track came later and stay after the first five, whose widths the settings keep.
    enum Column { ColNo, ColFile, ColDirectory, ColSize, ColStatus, ColDuration, ColTrack, ColumnCount };
    // Asked between directories of a folder search; false stops the search.
    using ContinueCallback = std::function<bool()>;

    explicit FileListModel(QObject *parent = nullptr);

    // Which files are accepted: the MP4 family, or every media extension.
    bool acceptAllMediaFiles() const { return m_acceptAllMediaFiles; }
    void setAcceptAllMediaFiles(bool on) { m_acceptAllMediaFiles = on; }
    // Where "Add folder" opens before a folder was added; empty: the program's folder.
    void setFolderStartDir(const QString &dir) { m_folderStartDir = dir; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int count() const { return int(m_rows.size()); }
    // Row access; `row` must be within the rows.
    const FileListRow &rec(int row) const { return m_rows[size_t(row)].rec; }
    bool isChecked(int row) const { return m_rows[size_t(row)].checked; }
    void setChecked(int row, bool checked);
    void setStatus(int row, const RowStatus &status);
    // The audio track chosen for a row's file (0 = Auto).
    void setAudioTrack(int row, int track);
    // The playing time found by a probe of the row's file.
    void setDuration(int row, double seconds);
    // Every row whose file is `path` (as filePath gives it).
    QList<int> rowsOfFile(const QString &path) const;
    // The file a row stands for: its directory, "/", its name.
    QString filePath(int row) const;

    // Appends a checked "Ready" row when the extension is accepted and the file is not in the list
    // yet; existence is not checked. Returns whether a row was added.
    bool addToList(const QString &fileName);
    // addToList for each name in order, inserted into the model at once. Returns the rows added.
    // `baseFolder` is the folder search the names came from, if any.
    int addFiles(const QStringList &fileNames, const QString &baseFolder = QString());
    // Every file of the folder tree (20 levels deep) through addToList, in search order.
    int addFolder(const QString &folder, const ContinueCallback &continueCallback = {});
    // Dropped paths: sorted; list files are loaded, folders searched when `acceptDirectories`, anything
    // else added. Stops at a list file that cannot be read (its error in `error`), keeping what was
    // added before.
    bool addDroppedPaths(const QStringList &paths, bool acceptDirectories,
                         const ContinueCallback &continueCallback = {}, QString *error = nullptr);

    // Rewrites the row numbers 1, 2, 3, ... from the top.
    void renumberRows();
    // Exchanges the texts of two rows; the check marks stay with their positions. Nothing happens
    // unless both rows exist.
    void replaceRows(int rowA, int rowB);
    // The number of checked rows when `files`, else 0.
    int getCheckedCount(bool files) const;
    void removeChecked();
    // Removes every row.
    void clearList();
    // Removes the given rows (any order, repeats and rows outside the list ignored).
    void removeRowsAt(QList<int> rows);
    void setCheckedRows(const QList<int> &rows, bool checked);
    // Reorders the whole rows (check marks included) by a column, then renumbers them. Names and
    // directories in natural order, sizes by bytes; equal rows keep their order.
    void sortRows(int column, Qt::SortOrder order);
    void checkAll();
    void invertChecks();

    // Appends the files named in a list file. False (with the reason in `error`) when it can't be read.
    // Only a regular file of at most TextFile::kMaxListFileBytes is read.
    bool loadFileList(const QString &listFile, QString *error = nullptr);
    // The lines of a list file's content through addFiles. Returns the rows added.
    int addFileListBytes(const QByteArray &bytes);
    // Writes every row's path, checked or not, replacing the file only when the whole write succeeded.
    bool saveFileList(const QString &listFile, QString *error = nullptr) const;
    QStringList fileListLines() const;

    // The directory of the last file added (the open dialogs start there); empty before any.
    QString lastFileDirectory() const { return m_lastFileDirectory; }
    // The folder last searched by addFolder or a drop; empty before any.
    QString lastAddedFolder() const { return m_lastAddedFolder; }
    // What the last addFolder did not search: folders below the depth limit, links leading outside.
    const FindSkipped &lastSearchSkipped() const { return m_lastSearchSkipped; }
    // Where the folder picker starts: the last added folder while it exists, else the program's folder.
    QString addFolderStartDir() const;

    // Files left out since the last call because they were in the list already; the count restarts.
    int takeDuplicatesSkipped();

    // The deepest folder holding every checked row's file; empty when there is none. Rows found by no
    // folder search keep their folders below it when the output keeps the folder structure.
    QString checkedCommonFolder() const;
    // Each folder an output tree of the checked rows starts from (treeBaseFolder), once, in row order.
    QStringList checkedTreeRoots() const;

    // The header and status texts come from the string table; call after the language changed.
    void setLang();

Q_SIGNALS:
    // After any change that may alter getCheckedCount; the count is already current in the row signals.
    void checkedCountChanged(int count);

private:
    struct Row {
        FileListRow rec;
        int number = 0;    // shown in column 0; rewritten by renumberRows after rows move or go
        int64_t bytes = 0; // the file's size when added (-1 unreadable), for sorting by size
        bool checked = true;
    };

    // After every row's mark was set: the new count, then the signals.
    void setAllChecks(int checkedCount);

    std::vector<Row> m_rows;
    QSet<QString> m_paths; // filePath of every row, to refuse a second row for one file
    int m_duplicatesSkipped = 0;
    int m_checkedCount = 0;
    bool m_acceptAllMediaFiles = false;
    QString m_folderStartDir;
    QString m_lastFileDirectory;
    QString m_lastAddedFolder;
    FindSkipped m_lastSearchSkipped;
};

// One text naming every folder a search left out and why; empty when none was.
QString skippedFoldersText(const FindSkipped &skipped);
// Where a row's folders are kept from in an output tree: the folder search that found it, else
// `commonFolder` (checkedCommonFolder of the batch).
QString treeBaseFolder(const FileListModel &list, int row, const QString &commonFolder);
// The deepest folder that holds each of `directories` (absolute, clean); "/" for folders with nothing
// else in common, empty for no folders.
QString deepestCommonFolder(const QStringList &directories);
