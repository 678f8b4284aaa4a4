#include "filelist/FileRename.h"

#include "platform/FileIo.h"
#include "platform/PathBytes.h"

bool RenameListedFile(const QString &strFolder, const QString &strOldName,
                      const QString &strNewName)
{
    if (strNewName.isEmpty() || strNewName.contains(QLatin1Char('/')) ||
        strNewName.contains(QChar(u'\0')))
        return false;
    return MoveNoReplace(PathToBytes(strFolder + strOldName),
                         PathToBytes(strFolder + strNewName)) == 0;
}
