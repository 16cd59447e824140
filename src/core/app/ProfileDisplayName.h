#pragma once
// Selector text of a profile: the hand-written display name with its escapes and colour tags.
//
// A display name may carry "\n" and "\t" escapes (expanded when the selector is filled) and, after
// the visible text, the tags "[clb=RRR,GGG,BBB]" (item background) and "[clf=RRR,GGG,BBB]" (item
// text). The selector widget draws from the parsed form; nothing here paints.

#include "config/AppParams.h"

#include <QString>

#include <optional>

struct ProfileItemLook {
    QString text;                    // what the item shows
    std::optional<Color> background; // from a valid "[clb=" tag
    std::optional<Color> font;       // from a valid "[clf=" tag
};

// Backslash-n becomes CR LF, backslash-t a tab; nothing else is touched.
QString expandDisplayNameEscapes(const QString &displayName);

// Splits a selector item text into its visible part and colour tags. With a tag present the visible
// text is the trimmed text before the first tag; without one the text is returned unchanged.
ProfileItemLook parseProfileItemText(const QString &itemText);
