#pragma once
// What keeps a batch from destroying files: inputs must be ordinary files, no output may land on a
// file the batch reads (by name or through a link), and an output name is taken atomically before
// FFmpeg starts, so two runs into one folder never share a name.

#include "config/AppParams.h"
#include "engine/EncodingParams.h"

#include <QSet>
#include <QString>

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <utility>

class BatchOutputs;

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
    QString output;       // the name the converted file gets
    bool existed = false; // something was at the planned name
    bool claimed = false; // we created `writeTo` (empty) and must remove it if the row fails
    QString reason;       // why the row fails (Action::Fail)
    // Where FFmpeg writes: always a short temporary name of our own beside the target, so a run cut
    // short leaves nothing under the final name. It becomes `output` (or replaces `replaces`, the file
    // a link at `output` leads to, when an existing file is overwritten) only after a good conversion.
    QString writeTo;
    QString replaces;
    // While FFmpeg writes, a new name is held by a symbolic link to a name that does not exist (the
    // temporary's without its extension): other runs see it taken, and nobody sees a file cut short
    // under it. The finished file replaces the link.
    QString nameLink;
    // Holds a lock on `writeTo` while the job lives, so another run never takes it for a leftover.
    std::shared_ptr<int> lock;
};

// The temporary files of this program start with this; nothing else is named so.
inline constexpr QLatin1String kTemporaryPrefix(".sondrik-");

// Decides the output under the policy and claims a temporary name for it (created with O_EXCL). An
// existing entry is overwritten only under "overwrite" when it is (or a link leads to) an ordinary
// file that is not protected. Anything else at the name (a source, a link elsewhere, a FIFO, a
// directory, an output of this batch) is passed over for the next free name, or skipped under "skip"
// (an output of this batch is passed over under every policy).
OutputClaim claimOutput(const QString &planned, OverwriteParams policy, const ProtectedFiles &protectedFiles,
                        const BatchOutputs *batchOutputs = nullptr);

// Puts a finished conversion in place, atomically: over the file it overwrites, or under the new name
// without replacing anything (when another run took that name meanwhile, under the next free one,
// written back to `claim.output`). False with the reason when that fails; the written file is then
// removed and the old one stays.
bool replaceWithConverted(OutputClaim &claim, QString *reason);

// Gives up a claim that will not be used: its temporary file and the link holding the name go.
void releaseClaim(OutputClaim &claim);

// Removes this program's temporary files in `folder` that are older than `olderThan` and that no live
// process holds, and the links that held names for them: what a killed run left behind.
void removeStaleTemporaries(const QString &folder, const QDateTime &olderThan);

// Why the chosen time range leaves nothing of this file to convert (the end not after the start, or
// a start at or past the end of a file `fileDurationMs` long; 0 = unknown); empty when something is left.
QString timeRangeRefusal(const QString &input, const EncodingParams &params, double fileDurationMs);
