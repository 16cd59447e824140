/*
 * Records the batch's claimed outputs as clean absolute paths, so two spellings of one path match,
 * and sweeps each output folder once per batch for stale temporaries.
 */
#include "engine/BatchOutputs.h"

#include "engine/BatchFileGuard.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString cleanAbsolute(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void BatchOutputs::clear() {
    m_outputs.clear();
    m_folders.clear();
    m_started = QDateTime::currentDateTimeUtc();
}

void BatchOutputs::add(const QString &output) {
    m_outputs.insert(cleanAbsolute(output));
}

bool BatchOutputs::contains(const QString &output) const {
    return m_outputs.contains(cleanAbsolute(output));
}

void BatchOutputs::visitFolderOf(const QString &output) {
    const QString folder = QFileInfo(cleanAbsolute(output)).path();
    if (m_folders.contains(folder))
        return;
    // Recorded before the sweep, so later rows writing into this folder skip it.
    m_folders.insert(folder);
    removeStaleTemporaries(folder, m_started);
}
