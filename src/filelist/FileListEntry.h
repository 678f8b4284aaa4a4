#pragma once

#include "media/AudioDetails.h"

#include <QHash>
#include <QString>
#include <cstdint>

inline constexpr uint8_t FORMAT_M4A = 1;

// What the list knows of one source file, its audio details included; the batch builder plans
// the conversion from it.
struct FileListEntry : AudioDetails {
    uint8_t nFormat = 0;
    double dSizeMB = 0;
    // Where the file lies below the folder it was added through: the names of the subfolders
    // between, each followed by "/", as the bytes of the names (platform/PathBytes.h). Empty for
    // a file added by itself or lying directly in that folder.
    QString strSubfolder;
};

// Upper-case extension (without the dot) to format code.
extern const QHash<QString, uint8_t> g_mapFormatByExt;
