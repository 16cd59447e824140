/*
 * Text helpers for number parsing with defaults, half-even rounding, digit grouping, padding, list
 * splitting, natural ordering and escaping control characters. The number parsers trim first and
 * report failure by returning the caller's default.
 */
#include "util/TextUtils.h"

#include <cmath>

bool isIntegerText(const QString &text) {
    bool ok = false;
    // Base 10 with an optional sign; a value outside the int range fails.
    text.trimmed().toInt(&ok, 10);
    return ok;
}

int strToIntDef(const QString &text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : def;
}

bool isFloatText(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

double textToFloatDef(const QString &text, double def) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

int64_t roundHalfEven(double value) {
    // 2.5 gives 2 and 3.5 gives 4; infinities and NaN give 0.
    const double r = std::nearbyint(value); // the default rounding mode rounds ties to even
    if (!std::isfinite(r))
        return 0;
    return static_cast<int64_t>(r);
}

QString intToStrSep(int64_t value, QChar separator) {
    const QString digits = QString::number(value);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const QString body = negative ? digits.mid(1) : digits;
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const qsizetype fromRight = body.size() - i;
        // A separator goes in front of each digit whose position from the right is a multiple of
        // three: "1234567" with a blank gives "1 234 567". The sign is taken off first and put
        // back afterwards.
        if (fromRight % 3 == 0)
            out += separator;
        out += body.at(i);
    }
    return ((negative ? QStringLiteral("-") : QString()) + out).trimmed();
}

QString padLeft(const QString &text, int width, QChar fill) {
    // Longer text is returned whole, never cut to `width`.
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), fill) + text;
}

namespace {
// Blanks and control characters, as the list rules trim them.
QString trimControls(const QString &s) {
    qsizetype b = 0, e = s.size();
    // Codes up to 32 are the control characters and the space; other blanks, such as the no-break
    // space, are kept.
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}
} // namespace

void splitText(const QString &text, const QString &delimiter, QStringList *list) {
    if (!list || delimiter.isEmpty())
        return;
    QString rest = text;
    qsizetype pos;
    // Consecutive delimiters give empty entries, but an empty last piece is not appended: "a;;b;"
    // gives "a", "", "b".
    while ((pos = rest.indexOf(delimiter)) >= 0) {
        list->append(trimControls(rest.left(pos)));
        rest = trimControls(rest.mid(pos + delimiter.size()));
    }
    if (!rest.isEmpty()) {
        rest = trimControls(rest);
        if (!rest.isEmpty())
            list->append(rest);
    }
}

QString trimText(const QString &text) {
    return trimControls(text);
}

int naturalCompare(const QString &a, const QString &b) {
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    qsizetype i = 0;
    qsizetype j = 0;
    int zerosTieBreak = 0; // first difference in leading zeros, used only when all else is equal
    while (i < na && j < nb) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(j);
        // Digit runs compare by their numeric value, so "file9" comes before "file10".
        if (ca.isDigit() && cb.isDigit()) {
            qsizetype si = i;
            qsizetype sj = j;
            while (si < na && a.at(si) == QLatin1Char('0'))
                ++si;
            while (sj < nb && b.at(sj) == QLatin1Char('0'))
                ++sj;
            qsizetype ei = si;
            qsizetype ej = sj;
            while (ei < na && a.at(ei).isDigit())
                ++ei;
            while (ej < nb && b.at(ej).isDigit())
                ++ej;
            // Without leading zeros, a longer run is a larger number; equal lengths compare digit by digit.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k) {
                const int d = a.at(si + k).digitValue() - b.at(sj + k).digitValue();
                if (d != 0)
                    return d < 0 ? -1 : 1;
            }
            // Only the first difference in leading zeros is kept: "a01" and "a1" are otherwise
            // equal, and "a01" sorts after.
            if (zerosTieBreak == 0 && si - i != sj - j)
                zerosTieBreak = si - i < sj - j ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Folded characters compare by UTF-16 code unit, so the order is not locale-aware.
        const QChar la = ca.toCaseFolded();
        const QChar lb = cb.toCaseFolded();
        if (la != lb)
            return la.unicode() < lb.unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter comes first: "abc" before "abcd".
    if (i < na || j < nb)
        return i < na ? 1 : -1;
    if (zerosTieBreak != 0)
        return zerosTieBreak;
    // Names equal up to letter case get a case-sensitive order, so 0 is returned only for
    // identical strings.
    return a.compare(b);
}

QString printableText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // C0 controls, DEL and C1 controls become a two-digit hex escape: a line feed gives
        // "\x0A".
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x") +
                   QString::number(int(u), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
