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
EncoderLoad LoadEncoderModule(EncoderEntryPoints &entry);

// Where the module is looked for: <program folder>/../lib/sonwick/lame_enc.so. Tests may point
// g_strEncoderModulePath elsewhere; empty means that default.
QString EncoderModulePath();
extern QString g_strEncoderModulePath;
