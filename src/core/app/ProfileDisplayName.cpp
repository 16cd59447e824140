/*
 * Splits a profile's selector text into what it shows and its optional colours, and expands its
 * escapes. parseProfileItemText looks for both tags, reads each colour through tagColor, and cuts
 * the visible text at whichever tag comes first.
 */
#include "app/ProfileDisplayName.h"

#include "util/TextUtils.h"

namespace {

const QLatin1String kBackgroundTag("[clb=");
const QLatin1String kFontTag("[clf=");

// The three fields sit at fixed places after the "=": characters 1-3, 5-7 and 9-11. Separators and
// the closing bracket are not looked at, so "[clb=255;224;192)" is as good as the usual form.
std::optional<Color> tagColor(const QString &text, qsizetype tagPos) {
    if (tagPos < 0)
        return std::nullopt;
    // Both tags are five characters long, so the background tag's length serves the font tag too.
    // For "[clb=255,224,192]" at 0 the fields start at 5, 9 and 13.
    const qsizetype first = tagPos + kBackgroundTag.size();
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const QString field = text.mid(first + i * 4, 3);
        // A field cut short by the end of the text is shorter than three and refused.
        if (field.size() != 3 || !isIntegerText(field))
            return std::nullopt;
        rgb[i] = strToIntDef(field, 0);
    }
    return rgbColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace

QString expandDisplayNameEscapes(const QString &displayName) {
    QString result = displayName;
    result.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    result.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return result;
}

ProfileItemLook parseProfileItemText(const QString &itemText) {
    ProfileItemLook look;
    look.text = itemText;
    const qsizetype backgroundPos = itemText.indexOf(kBackgroundTag);
    const qsizetype fontPos = itemText.indexOf(kFontTag);
    look.background = tagColor(itemText, backgroundPos);
    look.font = tagColor(itemText, fontPos);

    qsizetype firstTag = -1;
    if (backgroundPos >= 0)
        firstTag = backgroundPos;
    // The earlier tag ends the visible text, so "Rock [clf=…][clb=…]" shows "Rock".
    if (fontPos >= 0 && (firstTag < 0 || fontPos < firstTag))
        firstTag = fontPos;
    if (firstTag >= 0)
        look.text = itemText.left(firstTag).trimmed();
    return look;
}
