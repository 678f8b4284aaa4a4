#pragma once

#include "lame_enc/BladeEnc.h"

#include <QString>

// The entry points of the MP3 encoder module. beWriteInfoTag, beGetInfoTag and beGetStreamBitrate
// may be missing; the others may not.
struct EncoderEntryPoints {
    BEINITSTREAM beInitStream = nullptr;
    BEENCODECHUNKFLOATS16NI beEncodeChunkFloatS16NI = nullptr;
    BEDEINITSTREAM beDeinitStream = nullptr;
    BECLOSESTREAM beCloseStream = nullptr;
    BEWRITEVBRHEADER beWriteVBRHeader = nullptr;
    BEWRITEINFOTAG beWriteInfoTag = nullptr;
    BEGETINFOTAG beGetInfoTag = nullptr;
    BEGETSTREAMBITRATE beGetStreamBitrate = nullptr;
};

enum class EncoderLoad { Loaded, NotFound, MissingEntryPoint };

// The module is loaded by absolute path from the program's own library folder, never by bare name
// or from the working directory, so no other file can stand in for it. It stays loaded.
// A path that is not absolute is not tried.
EncoderLoad LoadEncoderModule(const QString &strPath, EncoderEntryPoints &entry);

// Where the program looks for the module: <program folder>/../lib/sonwick/lame_enc.so.
QString DefaultEncoderModulePath();
