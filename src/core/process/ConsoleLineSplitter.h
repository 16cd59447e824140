#pragma once
// Cuts a child's merged output into lines the way the line list and the monitor expect them.
//
// A CR ends a line. FFmpeg rewrites its progress line in place with bare CRs, so a line ended by a
// CR that was not followed by a line feed replaces the list's last entry instead of adding one.
// A line feed starts a new entry; a bare LF (the usual line end here) also ends the line, exactly as
// the CR of a CR LF pair would. Overlong lines are cut into pieces of MaxLineBytes, each an entry.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

struct ConsoleLine {
    QString text;
    bool newEntry = true; // append to the line list; false: replace the list's last entry
    bool final = false;   // the leftover handed on when the output has ended
};

class ConsoleLineSplitter {
public:
    static constexpr int MaxLineBytes = 20480;

    // Lines completed by these bytes, in order. Bytes may be cut anywhere between calls.
    QList<ConsoleLine> feed(QByteArrayView bytes);
    // The pending partial line (possibly empty) once the output has ended; resets the splitter.
    ConsoleLine finish();

private:
    ConsoleLine complete();

    QByteArray m_buffer;
    bool m_newLine = true;
    bool m_afterCr = false;
};

// Applies a completed line to a line list: appended, or written over the last entry. An empty
// leftover at the end of the output changes nothing, so it can neither add a blank entry nor wipe out
// the last progress line.
void addConsoleLine(QStringList &lines, const ConsoleLine &line);
