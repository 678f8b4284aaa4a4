#include "filelist/FileListEntry.h"

const QHash<QString, uint8_t> g_mapFormatByExt = {{QStringLiteral("M4A"), FORMAT_M4A}};
