#include "filelist/FileListEntry.h"

// An audiobook (.m4b) is an M4A file by another name.
const QHash<QString, uint8_t> g_mapFormatByExt = {{QStringLiteral("M4A"), FORMAT_M4A},
                                                  {QStringLiteral("M4B"), FORMAT_M4A}};
