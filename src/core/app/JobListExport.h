#pragma once
// A batch as a job list for GNU parallel: one line per checked file, each line a complete unattended
// run of the program for that one file (conversion and tag copy), so that `parallel < list` on this
// or other machines writes what Convert would write. The encoder settings travel as a profile file
// written beside the list; every path is quoted for a POSIX shell.

#include "config/AppParams.h"
#include "engine/EncoderSettings.h"
#include "engine/OutputPathRules.h"

#include <QString>
#include <QStringList>

class FileListModel;

struct JobListRequest {
    QString listFile; // the list to write
    QString program;  // absolute path of the program each line runs
    EncoderSettings encoder;
    BatchOutputOptions outputOptions;
    RunParams run; // the command line's output switches, applied as Convert applies them
};

struct JobListResult {
    bool written = false;
    QString profileFile; // written beside the list
    int lines = 0;       // files in the list
    QStringList leftOut; // checked files without a line, each with the reason
    QString error;       // why nothing (or only the profile) was written
};

// The profile that goes with `listFile`: its name without the last extension, then ".profile.ini".
QString jobListProfileFile(const QString &listFile);

// One line of the list: the run of `program` that converts `input` into the folder `outDir` (or, when
// `outFile` is not empty, into exactly that file) with the settings of `profileFile` and `policy` for
// an existing output. Every path is absolute. A `namePattern` (then `outFile` is empty) names the output
// below `outDir`.
QString jobListLine(const QString &program, const QString &profileFile, const QString &input,
                    const QString &outDir, const QString &outFile, OverwriteParams policy,
                    const QString &namePattern = QString());

// Writes the profile, then the list, each replaced at once or not at all. Files the command line
// cannot carry are left out and named; without a single line nothing is written.
JobListResult saveJobList(const JobListRequest &request, const FileListModel &list);
