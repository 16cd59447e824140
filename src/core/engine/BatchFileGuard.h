#pragma once
// What keeps a batch from destroying files: inputs must be ordinary files, no output may land on a
// file the batch reads (by name or through a link), and an output name is taken atomically before
// FFmpeg starts, so two runs into one folder never share a name.

#include "config/AppParams.h"
#include "engine/EncodingParams.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <utility>

// Why an input cannot be converted: empty when it is an ordinary file (or a link to one). The check is
// one stat, so a list of missing files costs no child process.
QString inputRefusal(const QString &path);

// Files the batch reads: every checked source, FFmpeg itself. Known by clean absolute path and by
// device and inode, so hard links and symbolic links to them count too.
class ProtectedFiles {
public:
    void clear();
    void add(const QString &path);
    bool contains(const QString &path) const;
    int size() const { return int(m_paths.size()); }

private:
    QSet<QString> m_paths;
    QSet<std::pair<uint64_t, uint64_t>> m_ids;
};

struct OutputClaim {
    enum class Action { Write, Skip, Fail };
    Action action = Action::Write;
    QString output;       // the name FFmpeg writes to
    bool existed = false; // something was at the planned name
    bool claimed = false; // we created `writeTo` (empty) and must remove it if the row fails
    QString reason;       // why the row fails (Action::Fail)
    // Where FFmpeg writes: `output` itself for a new name. An existing file being overwritten keeps
    // its content until the new one is complete: FFmpeg writes a claimed file beside it, which
    // replaces it (`replaces`, the file a link at `output` leads to) only after a good conversion.
    QString writeTo;
    QString replaces;
};

// Decides the output under the policy and claims it. A new name is created with O_EXCL; an existing
// entry is overwritten only under "overwrite" when it is (or a link leads to) an ordinary file that is
// not protected. Anything else at the name (a source, a link elsewhere, a FIFO, a directory) is passed
// over for the next free name, or skipped under "skip".
OutputClaim claimOutput(const QString &planned, OverwriteParams policy, const ProtectedFiles &protectedFiles);

// Puts a finished conversion in place of the file it overwrites, atomically. False with the reason
// when the rename fails; the written file is then removed and the old one stays.
bool replaceWithConverted(const OutputClaim &claim, QString *reason);

// Why the chosen time range leaves nothing of this file to convert (the end not after the start, or
// a start at or past the end of a file `fileDurationMs` long; 0 = unknown); empty when something is left.
QString timeRangeRefusal(const QString &input, const EncodingParams &params, double fileDurationMs);
