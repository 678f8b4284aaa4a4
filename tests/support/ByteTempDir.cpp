#include "support/ByteTempDir.h"

#include "platform/PathBytes.h"
#include "support/ByteNames.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Removes a file or a folder with all it holds, by the bytes of its names, staying on the
// filesystem of nDevice.
void RemoveTree(const QByteArray &path, dev_t nDevice)
{
    struct stat st {
    };
    if (::lstat(path.constData(), &st) != 0 || st.st_dev != nDevice)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    // A folder a test made unreadable or read-only is opened up first.
    ::chmod(path.constData(), S_IRWXU);
    for (const QByteArray &name : EntryBytes(path))
        RemoveTree(path + '/' + name, nDevice);
    ::rmdir(path.constData());
}

} // namespace

ByteTempDir::~ByteTempDir()
{
    if (!isValid() || !autoRemove())
        return;
    const QByteArray path = PathToBytes(this->path());
    struct stat st {
    };
    if (::lstat(path.constData(), &st) == 0)
        RemoveTree(path, st.st_dev);
}
