#pragma once

#include "tags/TrackTags.h"

#include <QByteArray>

// Renders tags as an ID3v2.3 tag, the version every player reads, to stand in front of the first
// MP3 frame. Texts are Latin-1 where they fit, else UTF-16 with a byte-order mark. Empty tags give
// no bytes.
QByteArray RenderId3v2(const TrackTags &tags);
