#pragma once
// The next file's description, asked for while the current file converts, so that a batch working
// one file at a time never waits for a probe. It only describes: the file is opened for reading and
// nothing is reported to anyone until the batch reaches the file and takes the probe over.

#include "config/AppParams.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DescriptionProbe;

class ProbeReadAhead : public QObject {
    Q_OBJECT
public:
    explicit ProbeReadAhead(QObject *parent = nullptr);
    ~ProbeReadAhead() override;

    // Starts describing `fileName` (absolute) for later; a read-ahead not taken by then is dropped.
    void start(const QString &fileName, const QString &ffmpegExe, ProbeMethod method);
    // The probe of `fileName` (running or answered), handed to the caller, who becomes its parent; null
    // when another file, or none, was read ahead. Whatever was read ahead is dropped either way.
    DescriptionProbe *take(const QString &fileName);
    // Drops what was read ahead.
    void clear();

private:
    QPointer<DescriptionProbe> m_probe;
};
