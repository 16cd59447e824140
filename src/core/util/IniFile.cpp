/*
 * Keeps an INI document as its raw lines plus an index over them. reindex() sorts each line into
 * header, key or other and records, per case-folded section name, the header line, the last header
 * or key line, and the line of each key's first occurrence. Reads look a key up in that index and
 * take the text after its first '='. Writes edit or insert lines in m_lines and then rebuild the
 * whole index, so any line number taken from it is valid only until the next write.
 */
#include "util/IniFile.h"

#include "util/TextUtils.h"

#include <QFile>

#include <limits>

namespace {

enum class LineKind { Other, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name; // section or key name, trimmed
};

// Only ';' starts a comment. A line that is not a header and has no '=' after its first character,
// such as "=x" or plain text, is Other and holds no key.
ParsedLine parseLine(const QString &line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return {};
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        // A missing ']' still makes a header ("[main" gives "main"); text after ']' is dropped.
        // For "[a b]", close is 4 and mid(1, 3) gives "a b".
        return {LineKind::Header, (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed()};
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return {};
    const QString key = t.left(eq).trimmed();
    if (key.isEmpty())
        return {};
    return {LineKind::Key, key};
}

QString valueOf(const QString &line) {
    // Only the first '=' separates, so "path=a=b" gives "a=b". Callers pass key lines only, which
    // always hold a '='.
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// "0x" followed by up to eight hexadecimal digits; larger values wrap into the signed range, as the
// 32-bit values they were written from.
bool parseHex(const QString &digits, int *value) {
    // The limit is on the value, not the digit count: "000000001" is 1, while "100000000" fails.
    // "FFFFFFFF" fits in 32 bits and comes back as -1.
    if (digits.isEmpty())
        return false;
    quint64 v = 0;
    for (const QChar c : digits) {
        // isDigit() also accepts digits of other scripts, for which c - '0' would be no digit
        // value, so only ASCII digits are taken.
        const int d = c.isDigit() && c.unicode() < 128             ? c.unicode() - '0'
                      : (c.unicode() >= 'a' && c.unicode() <= 'f') ? c.unicode() - 'a' + 10
                      : (c.unicode() >= 'A' && c.unicode() <= 'F') ? c.unicode() - 'A' + 10
                                                                   : -1;
        if (d < 0)
            return false;
        v = v * 16 + quint64(d);
        // Checking after every digit keeps v at most 16 * 0xFFFFFFFF + 15, far within quint64.
        if (v > std::numeric_limits<quint32>::max())
            return false;
    }
    *value = int(quint32(v));
    return true;
}

} // namespace

IniFile::IniFile(const QString &fileName) {
    load(fileName);
}

QString IniFile::fold(const QString &name) {
    // Used for both section and key names, so "Main" and "MAIN" find the same entry.
    return name.toCaseFolded();
}

bool IniFile::load(const QString &fileName) {
    m_fileName = fileName;
    QStringList lines;
    TextFile::Encoding encoding = TextFile::Encoding::Utf8;
    const bool ok = TextFile::readLines(fileName, &lines, &encoding);
    // readLines leaves the list empty on failure, so a missing file reads as an empty document.
    m_lines = lines;
    // Falling back to UTF-8 means a new file is not written in the encoding of a document loaded
    // earlier.
    m_encoding = ok ? encoding : TextFile::Encoding::Utf8;
    reindex();
    return ok;
}

void IniFile::load(const QByteArray &bytes) {
    // The file name is left as it was; the encoding follows the bytes' byte-order mark.
    m_lines = TextFile::splitLines(TextFile::decode(bytes, &m_encoding));
    reindex();
}

QByteArray IniFile::toBytes() const {
    // joinLines ends every line, the last one too, with CR LF.
    return TextFile::encode(TextFile::joinLines(m_lines), m_encoding);
}

bool IniFile::save() const {
    if (m_fileName.isEmpty())
        return false;
    return TextFile::writeBytes(m_fileName, toBytes());
}

bool IniFile::save(const QString &fileName) {
    m_fileName = fileName;
    return save();
}

void IniFile::reindex() {
    // Key lines before the first header have current at -1, so they are not indexed and cannot be
    // read, but they stay in m_lines and are saved.
    m_sections.clear();
    m_sectionIndex.clear();
    qsizetype current = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = parseLine(m_lines.at(i));
        if (parsed.kind == LineKind::Header) {
            const QString folded = fold(parsed.name);
            auto it = m_sectionIndex.constFind(folded);
            if (it == m_sectionIndex.constEnd()) {
                // A section written twice is one section: its keys are read from both parts.
                Section section;
                section.name = parsed.name;
                section.headerLine = i;
                m_sections.append(section);
                // An index rather than a pointer is stored, because m_sections may reallocate as
                // it grows.
                it = m_sectionIndex.insert(folded, m_sections.size() - 1);
            }
            current = it.value();
            // Blank and comment lines never move lastLine. A repeated header moves it there, so
            // new keys go into the last part of the section.
            m_sections[current].lastLine = i;
        } else if (parsed.kind == LineKind::Key && current >= 0) {
            Section &section = m_sections[current];
            const QString folded = fold(parsed.name);
            // Later duplicates remain in the file unchanged, and writeString only ever rewrites
            // the first one.
            if (!section.keyLines.contains(folded)) { // the first of duplicate keys counts
                section.keyLines.insert(folded, i);
                section.keyNames.append(parsed.name);
            }
            section.lastLine = i;
        }
    }
}

const IniFile::Section *IniFile::findSection(const QString &section) const {
    // Trimming and folding here make " Main " find "[main]".
    const auto it = m_sectionIndex.constFind(fold(section.trimmed()));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(it.value());
}

// The pointer points into the section's hash and dies with the next reindex(), that is with any
// write; callers read it at once.
const qsizetype *IniFile::findKeyLine(const QString &section, const QString &key) const {
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keyLines.constFind(fold(key.trimmed()));
    return it == s->keyLines.constEnd() ? nullptr : &it.value();
}

bool IniFile::sectionExists(const QString &section) const {
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const {
    return findKeyLine(section, key) != nullptr;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const {
    const Section *s = findSection(section);
    return s ? s->keyNames : QStringList();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
    const qsizetype *line = findKeyLine(section, key);
    return line ? valueOf(m_lines.at(*line)) : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
    const qsizetype *line = findKeyLine(section, key);
    if (!line)
        return def;
    const QString value = valueOf(m_lines.at(*line));
    // "0x1F" gives 31 and "0xZZ" the default. A bare "0x" fails as a decimal number and also gives
    // the default.
    if (value.size() > 2 && value.at(0) == QLatin1Char('0') &&
        (value.at(1) == QLatin1Char('x') || value.at(1) == QLatin1Char('X'))) {
        int v = 0;
        return parseHex(value.mid(2), &v) ? v : def;
    }
    // Decimal only after trimming, so "12abc" gives the default.
    return strToIntDef(value, def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
    // "0x0" is false, while "yes" is no number and gives `def`.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const {
    const qsizetype *line = findKeyLine(section, key);
    // The comma is turned into a point first ("1,5" gives 1.5); infinities and NaN give the
    // default.
    return line ? textToFloatDef(valueOf(m_lines.at(*line)), def) : def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
    // A line break inside a value would end the line early and turn the rest into lines of its own
    // (even a section header or another key), so it is written as a blank.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString keyName = key.trimmed();

    if (const qsizetype *line = findKeyLine(section, key)) {
        // The key keeps its spelling from the file, not the caller's; any blanks around '=' are
        // not kept.
        m_lines[*line] = parseLine(m_lines.at(*line)).name + QLatin1Char('=') + v;
    } else if (const Section *s = findSection(section)) {
        // The new key goes right after the section's last key or header, ahead of any blank or
        // comment lines that follow it.
        m_lines.insert(s->lastLine + 1, keyName + QLatin1Char('=') + v);
    } else {
        // A blank line sets the new section apart, unless the document is empty or already ends in
        // a blank line.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        m_lines.append(keyName + QLatin1Char('=') + v);
    }
    // Inserted lines shift the numbers of every later line, so the index is rebuilt after each
    // write.
    reindex();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
