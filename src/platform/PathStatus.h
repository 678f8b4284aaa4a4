#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// What the file system says of a path carried losslessly (platform/PathBytes.h), links followed
// as open() follows them. Qt's own QFileInfo would look up a name whose bytes are not UTF-8 under
// another name.
struct PathStatus {
    bool bExists = false;
    bool bFolder = false;
    bool bRegular = false;
    int64_t nSize = 0;
    QDateTime modified; // invalid when the path does not exist
    // Which file it is: two paths name the same file, hard links included, when both agree.
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
};
PathStatus StatPath(const QString &strPath);

bool PathExists(const QString &strPath);
bool IsFolder(const QString &strPath);

// The path made absolute against the current folder, whose name is read as bytes too, and
// cleaned by name as QDir::cleanPath cleans ("a/./b/../c" is "a/c").
QString AbsolutePath(const QString &strPath);

// A path that Qt's own classes decoded lossily, each byte that is not UTF-8 turned into U+FFFD
// (a file dialog gives such names), as the file system names it: each name along it that does not
// exist as given is looked up among the entries of its folder that Qt decodes to it. Where none or
// several do, the path stays as it is.
QString RecoverLossyPath(const QString &strPath);
