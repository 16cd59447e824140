#pragma once
// The outputs one batch has claimed, and the folders it has written into. A later row never replaces
// an output of an earlier one, whatever the policy says about files that were there before the batch;
// and the first time the batch writes into a folder, the temporary files a killed run left there are
// removed.

#include <QDateTime>
#include <QSet>
#include <QString>

class BatchOutputs {
public:
    // A new batch: nothing claimed, no folder visited; temporaries older than now count as stale.
    void clear();
    void add(const QString &output);
    bool contains(const QString &output) const;
    // Removes stale temporaries from the output's folder, once per folder and batch.
    void visitFolderOf(const QString &output);

private:
    QSet<QString> m_outputs;
    QSet<QString> m_folders;
    QDateTime m_started = QDateTime::currentDateTimeUtc();
};
