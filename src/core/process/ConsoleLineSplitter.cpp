#include "process/ConsoleLineSplitter.h"

QList<ConsoleLine> ConsoleLineSplitter::feed(QByteArrayView bytes) {
    QList<ConsoleLine> out;
    for (char c : bytes) {
        if (c == '\n') {
            // CR LF: the CR already completed the line. A bare LF stands for the whole pair.
            if (!m_afterCr)
                out.append(complete());
            m_newLine = true;
            m_afterCr = false;
        } else if (c == '\r') {
            out.append(complete());
            m_afterCr = true;
        } else {
            m_afterCr = false;
            m_buffer.append(c);
            if (m_buffer.size() >= MaxLineBytes) {
                m_newLine = true;
                out.append(complete());
                // The continuation of a cut line is an entry of its own, not a rewrite of this piece.
                m_newLine = true;
            }
        }
    }
    return out;
}

ConsoleLine ConsoleLineSplitter::finish() {
    ConsoleLine line = complete();
    line.final = true;
    m_newLine = true;
    m_afterCr = false;
    return line;
}

ConsoleLine ConsoleLineSplitter::complete() {
    ConsoleLine line{QString::fromUtf8(m_buffer), m_newLine, false};
    m_newLine = false;
    m_buffer.clear();
    return line;
}

void addConsoleLine(QStringList &lines, const ConsoleLine &line) {
    if (line.final && line.text.isEmpty())
        return;
    if (line.newEntry || lines.isEmpty())
        lines.append(line.text);
    else
        lines.last() = line.text;
}
