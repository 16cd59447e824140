/*
 * Turns a tag-based name pattern into a relative output path. namePatternError checks the whole
 * pattern; parsePart splits each "/"-separated part into literal and field pieces; fieldValue
 * fills each field from PatternTags with its fallback; sanitizeNamePart and cutToUtf8Bytes then
 * make each part a valid name of limited byte length. expandNamePattern validates before it
 * expands, so its own parsePart calls can ignore their error result. readPatternTags builds the
 * PatternTags from the file name and the MP4 tags.
 */
#include "engine/OutputPattern.h"

#include "tags/Mp4Tag.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Counted in UTF-16 units, since it is compared against QString::size().
constexpr int MaxPatternLength = 1024;
// The byte limit for each folder part and for the file name.
constexpr int MaxPartBytes = 255;

// A width of 0 means no zero padding. hasFallback tells "{genre|}" (an empty fallback) apart from
// "{genre}" (no "|" at all).
struct Field {
    QString name;
    int width = 0;
    QString fallback;
    bool hasFallback = false;
};

// One "/"-separated part of a pattern: literal text and fields, in order.
struct Piece {
    QString text; // literal text when `isField` is false
    bool isField = false;
    Field field;
};

// Splits a part into pieces; the reason it cannot be read, or empty.
QString parsePart(const QString &part, QList<Piece> &pieces) {
    const QStringList known = namePatternFields();
    qsizetype i = 0;
    QString literal;
    // Scans one character at a time. "{track:02} {title}" gives a track field of width 2, the
    // literal " ", then a title field.
    while (i < part.size()) {
        const QChar c = part.at(i);
        if (c == QLatin1Char('}'))
            return QStringLiteral("a \"}\" without its \"{\"");
        if (c != QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // A field ends at the next "}". A "{" before that is refused, so braces never nest.
        const qsizetype close = part.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0)
            return QStringLiteral("a \"{\" without its \"}\"");
        const QString inside = part.mid(i + 1, close - i - 1);
        if (inside.contains(QLatin1Char('{')))
            return QStringLiteral("a \"{\" inside a field");
        Field field;
        QString nameAndWidth = inside;
        // The "|" is split off before the ":" is looked for, so a fallback may hold a colon:
        // "{genre|A:B}" has the fallback "A:B".
        const qsizetype bar = nameAndWidth.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            field.fallback = nameAndWidth.mid(bar + 1);
            field.hasFallback = true;
            nameAndWidth = nameAndWidth.left(bar);
        }
        const qsizetype colon = nameAndWidth.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            const QString width = nameAndWidth.mid(colon + 1);
            // One or two digits pass the pattern, and the toInt() check then refuses values above
            // 9. So "05" gives width 5, "10" is refused and "00" gives no padding.
            static const QRegularExpression digit(QStringLiteral("^[0-9]{1,2}$"));
            if (!digit.match(width).hasMatch() || width.toInt() > 9)
                return QStringLiteral("{%1}: a width is one digit, as in {track:02}").arg(inside);
            field.width = width.toInt();
            nameAndWidth = nameAndWidth.left(colon);
        }
        // Trimmed and lowercased, so "{ Artist }" names the artist field.
        field.name = nameAndWidth.trimmed().toLower();
        if (!known.contains(field.name))
            return QStringLiteral("unknown field {%1}; the fields are {%2}")
                .arg(inside, known.join(QLatin1String("} {")));
        if (field.width > 0 && field.name != QLatin1String("track") && field.name != QLatin1String("disc"))
            return QStringLiteral("{%1}: only {track} and {disc} take a width").arg(inside);
        // Pending literal text is flushed before each field, which keeps the pieces in pattern
        // order.
        if (!literal.isEmpty())
            pieces << Piece{literal, false, {}};
        literal.clear();
        pieces << Piece{QString(), true, field};
        i = close + 1;
    }
    if (!literal.isEmpty())
        pieces << Piece{literal, false, {}};
    return QString();
}

// Zero or a negative number gives empty text, which triggers the fallback. The value 3 with width
// 2 gives "03".
QString numberText(int value, int width) {
    return value > 0 ? QString::number(value).rightJustified(width, QLatin1Char('0')) : QString();
}

QString fieldValue(const Field &f, const PatternTags &tags) {
    const QString unknown = QStringLiteral("Unknown");
    QString value;
    // The default fallback is "Unknown". The album artist falls back to a non-blank artist, the
    // title to the source's name, and track and disc to nothing. A "|" fallback overrides all of
    // these. A value of only blanks counts as missing.
    QString fallback = unknown;
    if (f.name == QLatin1String("artist")) {
        value = tags.artist;
    } else if (f.name == QLatin1String("albumartist")) {
        value = tags.albumArtist;
        if (!tags.artist.trimmed().isEmpty())
            fallback = tags.artist;
    } else if (f.name == QLatin1String("album")) {
        value = tags.album;
    } else if (f.name == QLatin1String("title")) {
        value = tags.title;
        fallback = tags.name;
    } else if (f.name == QLatin1String("track")) {
        value = numberText(tags.track, f.width);
        fallback.clear();
    } else if (f.name == QLatin1String("disc")) {
        value = numberText(tags.disc, f.width);
        fallback.clear();
    } else if (f.name == QLatin1String("year")) {
        value = tags.year;
    } else if (f.name == QLatin1String("genre")) {
        value = tags.genre;
    } else if (f.name == QLatin1String("name")) {
        value = tags.name;
    }
    if (!value.trimmed().isEmpty())
        return value;
    return f.hasFallback ? f.fallback : fallback;
}

bool isReservedDeviceName(const QString &part) {
    // The part before the first dot counts: "CON.mp3" is the device as much as "CON".
    const QString stem = part.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"));
    return reserved.match(stem).hasMatch();
}

// Leading blanks always go. Trailing blanks go too, and with safeNames so do trailing dots,
// because the loop repeats: "a. ." becomes "a".
QString trimEnds(QString text, bool safeNames) {
    while (!text.isEmpty() && text.front().isSpace())
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back().isSpace() || (safeNames && text.back() == QLatin1Char('.'))))
        text.chop(1);
    return text;
}

} // namespace

// This order is the order the unknown-field message lists them in.
QStringList namePatternFields() {
    return {QStringLiteral("artist"), QStringLiteral("albumartist"), QStringLiteral("album"),
            QStringLiteral("title"),  QStringLiteral("track"),       QStringLiteral("disc"),
            QStringLiteral("year"),   QStringLiteral("genre"),       QStringLiteral("name")};
}

// The checks run in this order: blank, too long, a leading "/", control characters, then for each
// part: blank, "." or "..", and unparsable. Only the blank and dot checks use the trimmed part, so
// " .. " is refused as well.
QString namePatternError(const QString &pattern) {
    if (pattern.trimmed().isEmpty())
        return QStringLiteral("the name pattern is empty");
    if (pattern.size() > MaxPatternLength)
        return QStringLiteral("the name pattern is longer than %1 characters").arg(MaxPatternLength);
    if (pattern.startsWith(QLatin1Char('/')))
        return QStringLiteral(
            "the name pattern is an absolute path; it names a path below the output folder");
    for (const QChar c : pattern) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("the name pattern holds a control character");
    }
    const QStringList parts = pattern.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral(
                "the name pattern has an empty folder or file name (\"//\" or a \"/\" at its end)");
        if (trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
            return QStringLiteral("the name pattern holds \"%1\"; it stays inside the output folder")
                .arg(trimmed);
        QList<Piece> pieces;
        if (const QString error = parsePart(part, pieces); !error.isEmpty())
            return QStringLiteral("the name pattern has %1").arg(error);
    }
    return QString();
}

// Adds one character at a time by its UTF-8 size and stops at the first one that would pass
// maxBytes. With maxBytes 3, "aéb" (1+2+1 bytes) gives "aé". A maxBytes of 0 or less gives an
// empty string.
QString cutToUtf8Bytes(const QString &text, int maxBytes) {
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character of four bytes.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const int size = int(text.mid(i, units).toUtf8().size());
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

QString sanitizeNamePart(const QString &part, bool safeNames) {
    QString out;
    out.reserve(part.size());
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        // Covers C0, DEL and the C1 range from 0x80 to 0x9F.
        const bool control = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
        const bool refused = safeNames && QStringLiteral("\\:*?\"<>|").contains(c);
        out += control || refused || c == QLatin1Char('/') ? QLatin1Char('_') : c;
    }
    out = trimEnds(out, safeNames);
    // This runs after trimming, so ".." becomes "_." and ".x" becomes "_x".
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    // "CON.mp3" becomes "_CON.mp3", which no longer has a device stem.
    if (safeNames && isReservedDeviceName(out))
        out.prepend(QLatin1Char('_'));
    return out;
}

PatternName expandNamePattern(const QString &pattern, const PatternTags &tags, bool safeNames,
                              int reservedBytes) {
    PatternName result;
    // Validating first is what lets the parsePart error below go unchecked.
    if (const QString error = namePatternError(pattern); !error.isEmpty()) {
        result.error = error;
        return result;
    }
    const QStringList parts = pattern.split(QLatin1Char('/'));
    QStringList names;
    for (int k = 0; k < parts.size(); ++k) {
        QList<Piece> pieces;
        parsePart(parts.at(k), pieces);
        QString expanded;
        for (const Piece &piece : std::as_const(pieces)) {
            // A value's "/" is a character of the name, never a folder.
            expanded +=
                piece.isField
                    ? QString(fieldValue(piece.field, tags)).replace(QLatin1Char('/'), QLatin1Char('_'))
                    : piece.text;
        }
        const bool isFileName = k == parts.size() - 1;
        QString name = sanitizeNamePart(expanded, safeNames);
        // Only the file name falls back to the source's name; an empty folder part is an error
        // instead.
        if (name.isEmpty() && isFileName)
            name = sanitizeNamePart(tags.name, safeNames);
        // With reservedBytes 10 the file name may use 245 bytes; folder parts get the full 255.
        const int limit = isFileName ? MaxPartBytes - reservedBytes : MaxPartBytes;
        // Cutting can leave a trailing blank or dot behind, so the ends are trimmed again.
        name = trimEnds(cutToUtf8Bytes(name, limit), safeNames);
        if (name.isEmpty()) {
            // The message quotes the raw pattern part, not the expanded text.
            result.error = QStringLiteral("the name pattern gives an empty %1 for this file (\"%2\")")
                               .arg(isFileName ? QStringLiteral("file name") : QStringLiteral("folder name"),
                                    parts.at(k));
            return result;
        }
        names << name;
    }
    result.relativePath = names.join(QLatin1Char('/'));
    return result;
}

PatternTags readPatternTags(const QString &input) {
    PatternTags tags;
    // completeBaseName drops only the last suffix: "a.b.m4a" gives "a.b". A name like ".m4a" has
    // an empty base, so the whole file name is used.
    tags.name = QFileInfo(input).completeBaseName();
    if (tags.name.isEmpty())
        tags.name = QFileInfo(input).fileName();
    Mp4Tag tag;
    const int loaded = tag.loadFromFile(input);
    // Tags are read only for these two load results; any other result leaves just the name.
    if (loaded != lrLoaded && loaded != lrReadFailed)
        return tags;
    tags.artist = tag.getText(QStringLiteral("©ART"));
    tags.albumArtist = tag.getText(QStringLiteral("aART"));
    tags.album = tag.getText(QStringLiteral("©alb"));
    tags.title = tag.getText(QStringLiteral("©nam"));
    tags.track = tag.getTrack();
    tags.disc = tag.getDisc();
    const QString day = tag.getText(QStringLiteral("©day"));
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}"));
    // When the text starts with four digits, only those four are kept; any other text is kept
    // whole.
    tags.year = year.match(day).hasMatch() ? day.left(4) : day;
    tags.genre = tag.getGenre();
    return tags;
}
