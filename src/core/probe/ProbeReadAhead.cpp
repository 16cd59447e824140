/*
 * Holds at most one DescriptionProbe started ahead of time, owned as a child until take hands it
 * over or clear or a new start deletes it.
 */
#include "probe/ProbeReadAhead.h"

#include "probe/DescriptionProbe.h"

ProbeReadAhead::ProbeReadAhead(QObject *parent) : QObject(parent) {}

ProbeReadAhead::~ProbeReadAhead() = default;

void ProbeReadAhead::start(const QString &fileName, const QString &ffmpegExe, ProbeMethod method) {
    clear();
    m_probe = new DescriptionProbe(this);
    m_probe->start(fileName, ffmpegExe, method);
}

DescriptionProbe *ProbeReadAhead::take(const QString &fileName) {
    DescriptionProbe *probe = m_probe;
    m_probe = nullptr;
    // A probe that is neither running nor answered is deleted, just like one for another file.
    if (probe && probe->fileName() == fileName && (probe->isBusy() || probe->hasResult())) {
        probe->setParent(nullptr);
        return probe;
    }
    delete probe;
    return nullptr;
}

void ProbeReadAhead::clear() {
    delete m_probe.data();
    m_probe = nullptr;
}
