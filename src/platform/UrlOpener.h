#pragma once

#include <QString>

// Results of opening something through the desktop, in the numbering the windows' error texts
// use: above 32 it opened, else the reason.
enum OpenResult : int {
    OPEN_OUT_OF_RESOURCES = 0,
    OPEN_FILE_NOT_FOUND = 2,
    OPEN_PATH_NOT_FOUND = 3,
    OPEN_ACCESS_DENIED = 5,
    OPEN_OUT_OF_MEMORY = 8,
    OPEN_BAD_FORMAT = 11,
    OPEN_SHARING_VIOLATION = 26,
    OPEN_NO_ASSOCIATION = 31,
    OPEN_SUCCEEDED = 33,
};

// Opens an address with the application the desktop associates with its scheme. Replaced in
// tests.
class IUrlOpener
{
public:
    virtual ~IUrlOpener() = default;
    virtual int OpenUrl(const QString &strAddress) = 0;
};
