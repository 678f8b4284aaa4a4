#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct UnreadableFolder {
    QString strPath;
    QString strReason; // the system's text
};

struct FolderSearch {
    QStringList files; // in name order
    std::vector<UnreadableFolder> unreadable;
};

// Asked before each entry of a folder; false ends the search there.
using KeepSearching = std::function<bool()>;

// The .m4a and .m4b (audiobook) files, the extension in any case, of a folder and all its
// subfolders. Hidden entries are left out and links to folders are not followed, so that a loop
// of links ends; a folder that cannot be read is listed with the reason instead of being passed
// over. Whatever is not a folder is a candidate file: the reader decides whether it can be read.
// A big tree takes a while, so a search that keepSearching ends early returns what it had found
// by then.
FolderSearch FindM4aFiles(const QString &strFolder, const KeepSearching &keepSearching = {});

// The subfolder below strSearched that holds strFile, a file FindM4aFiles (strSearched) found: the
// names between, each followed by "/"; empty for a file directly in strSearched.
QString SubfolderBelow(const QString &strSearched, const QString &strFile);
