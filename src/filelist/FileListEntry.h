#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

inline constexpr uint8_t FORMAT_M4A = 1;

// What the list knows of one source file; the batch builder plans the conversion from it.
// Complete records have bUnreadable 0 only when rate, channels and samples are all nonzero.
struct FileListEntry {
    int32_t bUnreadable = 0;
    uint8_t nFormat = 0;
    uint32_t nSampleRate = 0;
    uint32_t nChannels = 0;
    uint64_t nTotalSamples = 0; // all channels counted
    double dSizeMB = 0;
    double dDuration = 0;        // seconds
    uint32_t nMetadataBytes = 0; // the source's tags and cover pictures, as stored in it
    // Where the file lies below the folder it was added through: the names of the subfolders
    // between, each followed by "/", as the bytes of the names (platform/PathBytes.h). Empty for
    // a file added by itself or lying directly in that folder.
    QString strSubfolder;
};

// Upper-case extension (without the dot) to format code.
extern const QHash<QString, uint8_t> g_mapFormatByExt;
