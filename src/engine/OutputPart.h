#pragma once

#include "engine/DestinationPath.h"

#include <QString>
#include <cstdint>

// One MP3 of a source that is split into several (by its chapters, or into parts of a length):
// it starts at its first sample frame at the output rate and lasts until the next part starts,
// the last one until the audio ends. Each is a complete MP3 of its own.
struct OutputPart {
    QString strDest;
    // Held from the moment the part is planned until it is written, as a whole file's name is.
    DestReservation reservation;
    uint64_t nStartFrame = 0;
    // The chapter's title for a part that is one chapter; empty where the part takes the book's.
    QString strTitle;
    // Whether the chapters inside the part go into its tag; a part that is one chapter has none.
    bool bKeepChapters = false;
};
