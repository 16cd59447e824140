#pragma once
// Value tables of the MP4 metadata items: genre numbers ("gnre"), media kinds ("stik") and store
// countries ("sfID").

#include <QString>

#include <cstdint>

// Entry 0 is empty; entry n is ID3v1 genre n - 1 (with the Winamp extensions), so a "gnre" value
// indexes the table directly. The texts go letter for letter into ID3v2 genre frames.
constexpr int GenreNamesCount = 149;
extern const char *const GenreNames[GenreNamesCount];

// The genre text of a "gnre" value; empty for 0 and for values outside the table.
QString genreNameOf(int64_t value);

// "Movie", "Music", ... for a "stik" value; empty for values without a name.
QString mediaTypeName(int64_t value);

// The country of an "sfID" store front; empty for 0, the decimal number for unknown ones.
QString purchaseCountryName(int64_t value);
