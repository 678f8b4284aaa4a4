#pragma once

#include "engine/OutputPart.h"
#include "tags/TrackTags.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class CConversionContext;
class CPartialFile;

// The source file's metadata and chapters, read once for all the MP3 files made of it. Metadata
// that cannot be read is logged as a warning and gives none: tags never stop a conversion.
std::optional<TrackTags> ReadBookTags(const CConversionContext &job);

// Writes an ID3v2 tag at the start of the new MP3 file, before its first frame: the tags where
// there are any, and nRoom bytes of room for frames written when the file is done (their place in
// the file goes to nRoomAt); the room alone makes the tag when there are no tags, and nothing is
// written when there is neither. A tag that cannot be made is logged and its tags left out. False
// only when the file cannot take the bytes (errno set).
bool WriteTags(const CConversionContext &job, const std::optional<TrackTags> &tags, uint32_t nRoom,
               CPartialFile &out, uint64_t &nRoomAt);

// The tags of part nPart (counted from 1) of nParts of a split book, which plays the book from
// nStartUs to nEndUs: its chapter's title or the book's, the book's title as album, the track
// "n/N", the artist, the cover and the rest carried, and the chapters inside the part where the
// part keeps them, their times from the part's start.
TrackTags PartTags(const TrackTags &book, const OutputPart &part, size_t nPart, size_t nParts,
                   uint64_t nStartUs, uint64_t nEndUs);
