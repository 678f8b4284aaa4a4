#pragma once

#include "filelist/FileListEntry.h"

#include <QString>
#include <QStringList>

// One row of the file list: the texts of its eight cells and the record behind it.
struct FileListRow {
    QString strName;   // cell 0, the file name
    QString strFolder; // cell 1, the folder with its trailing "/"
    bool bSelected = false;
    FileListEntry entry;
    QStringList cells; // Name, Path, Type, Size(MB), Last Modified, Duration, Frequency, Channel
    QString strReason; // why the file is unreadable; empty when it can be read
};

// Reads one file into a row: name, folder, size, modification time and audio information.
FileListRow ReadFileRow(const QString &strPath);
