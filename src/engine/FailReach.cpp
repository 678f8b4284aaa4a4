#include "engine/FailReach.h"

#include <cerrno>

namespace
{

bool IsDiskError(int nError)
{
    return nError == ENOSPC || nError == EDQUOT || nError == EROFS;
}

} // namespace

FailReach ReachOfError(int nError)
{
    // Every file of a batch goes into the one output folder: a full disk, a read-only file system
    // or a folder that may not be written meet every later file too.
    return IsDiskError(nError) || nError == EACCES || nError == EPERM ? FailReach::EveryFile
                                                                      : FailReach::File;
}

FailReach ReachOfSubfolderError(int nError)
{
    return IsDiskError(nError) ? FailReach::EveryFile : FailReach::File;
}
