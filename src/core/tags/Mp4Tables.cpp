/*
 * Turns the numeric values of MP4 metadata items into display text. Genre values index a fixed
 * table of ID3v1 and Winamp names. Media kinds go through a switch that leaves gaps, and
 * store-front numbers map onto a consecutive run of countries. Each function is a plain lookup
 * into constant data with no other shared state.
 */
#include "tags/Mp4Tables.h"

// The historical ID3v1 spellings are kept on purpose ("Psychadelic", "Bebob", "Trash Metal"): other
// programs match these exact texts.
const char *const GenreNames[GenreNamesCount] = {
    "",
    // ID3v1 genres 0 to 79
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    // Winamp extensions, genres 80 to 147
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Afro-Punk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Trash Metal",
    "Anime",
    "JPop",
    "SynthPop",
};

QString genreNameOf(int64_t value) {
    // Example: 1 gives "Blues" (ID3v1 genre 0) and 18 gives "Rock"; 0 hits the empty entry.
    // Negative values, and values of GenreNamesCount or above, return empty without touching the
    // table.
    if (value < 0 || value >= GenreNamesCount)
        return {};
    // Entries are read as Latin-1, one character per byte.
    return QString::fromLatin1(GenreNames[value]);
}

QString mediaTypeName(int64_t value) {
    switch (value) {
    // Both 0 and 9 give "Movie"; numbers between the listed ones, such as 3 or 5, have no name.
    case 0:
    case 9:
        return QStringLiteral("Movie");
    case 1:
        return QStringLiteral("Music");
    case 2:
        return QStringLiteral("Audiobook");
    case 6:
        return QStringLiteral("Music Video");
    case 10:
        return QStringLiteral("TV Show");
    case 11:
        return QStringLiteral("Booklet");
    case 14:
        return QStringLiteral("Ringtone");
    default:
        return {};
    }
}

QString purchaseCountryName(int64_t value) {
    // Store front numbers 143441 onwards, in order.
    static const char *const countries[] = {
        "United States", "France",    "Germany",     "United Kingdom", "Austria",    "Belgium",
        "Finland",       "Greece",    "Ireland",     "Italy",          "Luxembourg", "Netherlands",
        "Portugal",      "Spain",     "Canada",      "Sweden",         "Norway",     "Denmark",
        "Switzerland",   "Australia", "New Zealand", "Japan",
    };
    constexpr int64_t first = 143441;
    // count is 22, so the accepted range is 143441 to 143462.
    constexpr int64_t count = int64_t(sizeof countries / sizeof countries[0]);
    // 0 is the only value that gives empty text; any other number outside the range, a negative
    // one too, falls through to its decimal form.
    if (value == 0)
        return {};
    // Example: 143444 is index 3, "United Kingdom"; 143463 is one past the end and returns
    // "143463".
    if (value >= first && value < first + count)
        return QString::fromLatin1(countries[value - first]);
    return QString::number(value);
}
