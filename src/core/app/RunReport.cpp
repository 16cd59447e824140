/*
 * Turns run records into compact JSON lines and writes them to the report through QSaveFile.
 * runRecordJson maps empty texts and negative numbers to JSON null, and RunReport::save writes one
 * line per record, in the order they were added. reportFileError checks in advance the folder that
 * QSaveFile will need.
 */
#include "app/RunReport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QJsonValue textOrNull(const QString &text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Any negative value, not just -1, becomes null; 0 stays a number.
QJsonValue numberOrNull(double value) {
    return value < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

} // namespace

QString reportFileError(const QString &fileName) {
    if (fileName.isEmpty())
        return QStringLiteral("no report file given");
    const QFileInfo info(fileName);
    if (info.isDir())
        return QStringLiteral("%1 is a folder").arg(fileName);
    // Something that exists but is neither a folder nor a plain file, such as a device.
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 is not an ordinary file").arg(fileName);
    // The report is written as a new file beside the old one and renamed over it.
    const QFileInfo folder(info.absolutePath());
    // A relative name resolves against the current folder, so "r.jsonl" checks that folder.
    if (!folder.isDir())
        return QStringLiteral("the folder %1 does not exist").arg(info.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 cannot be written").arg(info.absolutePath());
    return QString();
}

QByteArray runRecordJson(const RunRecord &record) {
    QJsonObject o;
    o.insert(QStringLiteral("input"), record.input);
    o.insert(QStringLiteral("output"), textOrNull(record.output));
    o.insert(QStringLiteral("status"), record.status);
    o.insert(QStringLiteral("statusText"), record.statusText);
    o.insert(QStringLiteral("reason"), textOrNull(record.reason));
    o.insert(QStringLiteral("seconds"), numberOrNull(record.seconds));
    o.insert(QStringLiteral("outputSeconds"), numberOrNull(record.outputSeconds));
    o.insert(QStringLiteral("outputBytes"),
             record.outputBytes < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(record.outputBytes));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool RunReport::save(const QString &fileName, QString *error) const {
    QSaveFile file(fileName);
    // `error` must not be null; both failure paths write through it.
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("the report %1 cannot be written: %2").arg(fileName, file.errorString());
        return false;
    }
    // With no records, the commit still leaves an empty report file.
    for (const RunRecord &record : m_records)
        file.write(runRecordJson(record) + '\n');
    // Until this rename, the old report stays untouched; a failed commit leaves it in place.
    if (!file.commit()) {
        *error = QStringLiteral("the report %1 cannot be written: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
