/*
 * Turns the command line's inputs into file-list rows. Each argument is made absolute, and a
 * folder is expanded through FindM4aFiles into its files, each with the subfolder it lies in.
 * Every collected path is then read as a row, in input order. Folder and file problems are printed
 * on pErr as they are met and recorded in the result for the exit status.
 */
#include "cli/CliInputs.h"

#include "cli/CliMessage.h"
#include "engine/DestinationPath.h"
#include "filelist/FolderSearch.h"
#include "platform/PathStatus.h"

#include <algorithm>
#include <utility>

namespace
{

QStringList FilesOfFolder(const QString &strFolder, std::FILE *pErr, bool &bAllFound)
{
    const FolderSearch search = FindM4aFiles(strFolder);
    for (const UnreadableFolder &folder : search.unreadable)
        PrintMessage(pErr, QStringLiteral("cannot read folder ") + folder.strPath +
                               QStringLiteral(": ") + folder.strReason);
    // When the named folder itself is among the unreadable ones, its reason is already printed, so
    // the no-files line is left out. That line still appears for a readable folder whose
    // subfolders could not be read.
    const bool bFolderRead =
        std::none_of(search.unreadable.begin(), search.unreadable.end(),
                     [&](const UnreadableFolder &folder) { return folder.strPath == strFolder; });
    if (search.files.isEmpty() && bFolderRead)
        PrintMessage(pErr, QStringLiteral("no .m4a or .m4b files in ") + strFolder);
    // An unreadable subfolder or an empty result marks the inputs as not all found, even when
    // other inputs supply files; the &= keeps an earlier false.
    bAllFound &= search.unreadable.empty() && !search.files.isEmpty();
    return search.files;
}

} // namespace

CliInputs ReadInputs(const QStringList &inputs, std::FILE *pErr)
{
    CliInputs result;
    // Each file with the subfolder it lies in below the folder named, if it came from one.
    std::vector<std::pair<QString, QString>> files;
    for (const QString &strInput : inputs) {
        const QString strPath = AbsolutePath(strInput);
        // Anything that is not a folder, a missing path too, goes on as a file with no subfolder;
        // whether it can be read shows in its row.
        if (!IsFolder(strPath)) {
            files.emplace_back(strPath, QString());
            continue;
        }
        for (const QString &strFile : FilesOfFolder(strPath, pErr, result.bAllFound))
            files.emplace_back(strFile, SubfolderBelow(strPath, strFile));
    }
    for (const auto &[strPath, strSubfolder] : files) {
        result.rows.push_back(ReadFileRow(strPath));
        FileListRow &row = result.rows.back();
        row.entry.strSubfolder = strSubfolder;
        // Unreadable rows stay in the list; they are counted and printed with the row's reason.
        if (row.entry.bUnreadable) {
            ++result.nUnreadable;
            PrintMessage(pErr, QStringLiteral("cannot read ") + strPath + QStringLiteral(": ") +
                                   row.strReason);
        }
    }
    return result;
}
