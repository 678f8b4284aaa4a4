#pragma once

#include "tags/TrackTags.h"

#include <QByteArray>
#include <QString>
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
    std::optional<TrackTags> ReadFile(const QString &strPath) const;
    std::optional<TrackTags> ReadBytes(const QByteArray &bytes) const;

private:
    std::optional<TrackTags> Read(TagLib::IOStream &stream) const;
};
