#pragma once
// Where a file's output goes and what happens when that file exists: pure decisions, so the rules can
// be checked without running anything. Directory creation is the caller's (see OutputTarget).

#include "config/AppParams.h"

#include <QString>

#include <functional>

// The output controls of the main window that the batch reads.
struct BatchOutputOptions {
    int outputExists = 0;             // cbOutputExists: 0 rename, 1 overwrite, 2 skip
    int afterConversion = 0;          // cbAfterConversion: 0 nothing, 1 close the program, 2 power off
    bool outDirIsInDir = true;        // rbOutDirIsInDir: outputs beside their inputs
    QString outDir;                   // edOutDir
    bool keepFolderStructure = false; // outputs of a folder search keep its subfolders
    bool namePatternOn = false;       // output names from tags (NamePatternOn, NamePattern)
    QString namePattern;
    bool safeNames = false; // names that USB sticks and Windows take (SafeNames)
};

// The name pattern this run uses: the command line's, else the output panel's when it is on; empty when
// names come from the sources' names, and always for the command line's output file.
QString effectiveNamePattern(const RunParams &run, const BatchOutputOptions &options);

// The input path of a row: directory, separator, name, without doubled separators.
QString joinInputPath(const QString &directory, const QString &fileName);
// The name with the part from its last "." replaced by ext (which starts with "."); a name without a
// "." gets ext appended. Only the file-name part counts: dots in directory names are left alone.
QString replaceExtension(const QString &path, const QString &ext);

struct OutputTarget {
    QString output;             // the planned output path (before the existing-output policy)
    QString directoryToMake;    // a directory that must exist first; empty when none is needed
    bool fromRunOutDir = false; // the directory came from the command line (case B)
    // With the folder structure kept: the subfolder of directoryToMake the output goes into, made
    // per file; empty when the output goes straight into the output folder.
    QString treeDirectory;
    QString refusal; // not empty: the row must not be converted, for this reason
};

// Cases A, B and C: the command line's output file, the command line's output directory, or the
// main window's choice (beside the input, or in edOutDir). `baseFolder` is the folder search the row
// came from (empty for a single file): with the structure kept, an output folder of its own gets the
// input's path below that folder. `patternPath` (folders and name from the name pattern, without an
// extension) replaces the input's name: it goes below the kept subfolder, or below the input's own
// folder when outputs go beside their inputs; its folders are made like the kept structure's.
OutputTarget planOutput(const QString &input, const QString &ext, const RunParams &run,
                        const BatchOutputOptions &options, const QString &baseFolder = QString(),
                        const QString &patternPath = QString());

// Makes the subfolders of a kept structure and checks that, with every link resolved, they stay
// inside the output folder: a folder link planted in the output tree must not send files elsewhere.
// False with the reason when the folder cannot be made or leads outside.
bool makeTreeDirectory(const OutputTarget &target, QString *reason);
// Why the kept-structure folder of `target` may not be written: a link on its way that leads outside
// the output folder. Creates nothing; empty when the way is clear.
QString treeDirectoryRefusal(const OutputTarget &target);

// The policy that applies: the command line's when it gave one, else the main window's item.
OverwriteParams effectivePolicy(const RunParams &run, const BatchOutputOptions &options);

enum class ExistingAction { Write, Skip };
struct PolicyDecision {
    ExistingAction action = ExistingAction::Write;
    QString output;       // may differ from the planned one (renamed)
    bool existed = false; // the planned output existed
};

using FileExistsFn = std::function<bool(const QString &)>;
using SameFileFn = std::function<bool(const QString &, const QString &)>;

// Applies the policy to an existing output. The source itself is never the output: when the output
// is the input file (by path or by identity), a unique name is taken even under "overwrite".
PolicyDecision applyOverwritePolicy(const QString &input, const QString &output, OverwriteParams policy,
                                    const FileExistsFn &exists, const SameFileFn &sameFile);

// True when both names lead to the same existing file (symbolic and hard links included).
bool isSameFile(const QString &a, const QString &b);
