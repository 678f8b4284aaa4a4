#include "engine/FailReach.h"

#include <cerrno>

FailReach ReachOfError(int nError)
{
    // Every file of a batch goes into the one output folder: a full disk, a read-only file system
    // or a folder that may not be written meet every later file too.
    switch (nError) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
        return FailReach::EveryFile;
    default:
        return FailReach::File;
    }
}
