#pragma once

#include "tags/TrackTags.h"

#include <QByteArray>
#include <optional>

namespace TagLib
{
class IOStream;
}

// Reads the metadata items of an MP4 file (its moov/udta/meta/ilst box) into plain values.
// Nothing comes back when the file or its metadata cannot be parsed; a file without metadata
// gives empty tags.
class CMp4TagReader
{
public:
    // Reads an open file through a duplicate of fd, which moves the file position the two share:
    // whoever reads fd meanwhile reads at positions of its own (pread).
    std::optional<TrackTags> ReadDescriptor(int fd) const;
    std::optional<TrackTags> ReadBytes(const QByteArray &bytes) const;

private:
    std::optional<TrackTags> Read(TagLib::IOStream &stream) const;
};
