#pragma once

#include <cstdint>

class CConversionContext;
class CPartialFile;

// Writes the ID3v2 tag at the start of the new MP3 file, before its first frame: the source file's
// metadata and chapters where the task copies tags, and room for the ReplayGain frames where it
// measures loudness (their place in the file goes to nRoomAt; the room alone makes the tag when
// there is nothing else). Metadata that cannot be read is logged as a warning and left out: tags
// never stop a conversion. False only when the file cannot take the bytes (errno set).
bool WriteSourceTags(const CConversionContext &job, CPartialFile &out, uint64_t &nRoomAt);
