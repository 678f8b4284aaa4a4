#pragma once

#include "tags/TrackTags.h"

#include <QString>

// What the fields of a name pattern stand for, for one source file.
struct NameFields {
    TrackTags tags;
    QString strStem;      // the source's name without its extension
    QString strSubfolder; // below the folder the file was found in, ending in "/", or empty
};

// The path a name pattern gives below the output folder, without ".mp3". Fields: %artist%,
// %albumartist%, %album%, %title%, %track% (two digits), %disc%, %year%, %genre%, %name% (the
// stem) and %folder% (the subfolder); a "/" of the pattern makes a folder. A missing artist is the
// album artist, then "Unknown Artist" (and the other way round), a missing album "Unknown Album",
// a missing title the stem; an empty %track% or %disc% takes the separators after it along.
//
// A value never leaves its place: its "/", control characters and NUL become "_". Each folder or
// file name is trimmed of spaces, is never "." or "..", and is cut at a character boundary to 255
// bytes of UTF-8 (the file name leaves room for " (2).mp3"); empty ones are dropped. With bFatSafe
// the names also suit FAT and Windows: <>:"\|?* become "_", trailing dots and spaces go, and
// device names (CON, NUL, COM1, ...) get a trailing "_".
QString ExpandNamePattern(const QString &strPattern, const NameFields &fields, bool bFatSafe);

// Whether the pattern places the file's subfolder itself (%folder%), so that keeping the folder
// structure adds none in front of it.
bool PatternPlacesFolder(const QString &strPattern);
