#pragma once

#include "filelist/FileListEntry.h"
#include "filelist/PropertyLine.h"

#include <QString>
#include <vector>

// The details of a listed file that its properties show: name, folder, type, size and time as
// the file system reports them now, and the audio as the list read it.
std::vector<PropertyLine> FileDetails(const QString &strFolder, const QString &strName,
                                      const FileListEntry &entry);
// The title of the properties of a file.
QString PropertiesTitle(const QString &strName);
