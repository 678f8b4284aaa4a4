/*
 * Renames a listed file within its folder after checking the new name, and tells whether a rename
 * takes the .m4a extension away.
 */
#include "filelist/FileRename.h"

#include "platform/FileIo.h"
#include "platform/PathBytes.h"

#include <cerrno>

bool RenameListedFile(const QString &strFolder, const QString &strOldName,
                      const QString &strNewName, QString &strReason)
{
    // The name checks come before any system call, so a refused name never touches the file.
    if (strNewName.isEmpty()) {
        strReason = QStringLiteral("A name cannot be empty.");
        return false;
    }
    if (strNewName.contains(QLatin1Char('/'))) {
        strReason = QStringLiteral("\"/\" is not allowed in a name.");
        return false;
    }
    if (strNewName.contains(QChar(u'\0'))) {
        strReason = QStringLiteral("A NUL character is not allowed in a name.");
        return false;
    }
    const QByteArray from = PathToBytes(strFolder + strOldName);
    const QByteArray to = PathToBytes(strFolder + strNewName);
    if (MoveNoReplace(from, to) == 0)
        return true;
    // errno is kept at once, before building any text could change it.
    const int nError = errno;
    // EEXIST means the new name is taken and MoveNoReplace refused to replace it; every other
    // error gives the system's text.
    strReason = nError == EEXIST ? QStringLiteral("A file or folder named \"%1\" exists already.")
                                       .arg(DisplayPath(strNewName))
                                 : SystemErrorText(nError);
    return false;
}

bool DropsM4aExtension(const QString &strOldName, const QString &strNewName)
{
    // Only ".m4a" is checked. "a.M4A" to "a.mp3" gives true, "a.m4a" to "b.M4A" gives false, and a
    // name that never had the extension gives false.
    const QLatin1String extension(".m4a");
    return strOldName.endsWith(extension, Qt::CaseInsensitive) &&
           !strNewName.endsWith(extension, Qt::CaseInsensitive);
}
