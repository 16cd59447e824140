#pragma once
// The INI files of the program (settings, encoder profiles, language files), read and written with one
// set of rules: section and key names match without regard to letter case; ';' starts a comment line;
// a value is everything after the first '=' with blanks trimmed; anything missing or unparsable gives the
// caller's default. Writing replaces single keys and keeps every other line as it was.

#include "util/TextFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class IniFile {
public:
    IniFile() = default;
    // Loads the file when it exists; a missing file reads as empty and is created by save().
    explicit IniFile(const QString &fileName);

    // False when the file does not exist or cannot be read; the document is then empty. The name is
    // kept for save() either way.
    bool load(const QString &fileName);
    // Parses bytes as the content of a file (byte-order marks, any line ends).
    void load(const QByteArray &bytes);
    // The document as save() writes it.
    QByteArray toBytes() const;
    // Atomic: the file is replaced only when everything was written.
    bool save() const;
    bool save(const QString &fileName);

    QString fileName() const { return m_fileName; }
    TextFile::Encoding encoding() const { return m_encoding; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Section names as first written in the file, in file order.
    QStringList sections() const;
    // Key names of a section as first written, in file order.
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, or hexadecimal after "0x"/"0X".
    int readInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer: any value other than 0 is true, text that is not a number gives the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // "." or "," as decimal separator.
    double readFloat(const QString &section, const QString &key, double def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);

private:
    struct Section {
        QString name;                       // as first written
        qsizetype headerLine = -1;          // first header of this name
        qsizetype lastLine = -1;            // last non-blank line of any part of this section
        QHash<QString, qsizetype> keyLines; // folded key -> line of its first occurrence
        QStringList keyNames;               // as first written, in file order
    };

    void reindex();
    const Section *findSection(const QString &section) const;
    const qsizetype *findKeyLine(const QString &section, const QString &key) const;
    static QString fold(const QString &name);

    QString m_fileName;
    TextFile::Encoding m_encoding = TextFile::Encoding::Utf8;
    QStringList m_lines;
    QList<Section> m_sections;                // in file order
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> index into m_sections
};
