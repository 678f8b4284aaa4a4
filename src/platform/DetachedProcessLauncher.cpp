#include "platform/DetachedProcessLauncher.h"

#include "platform/PathBytes.h"

#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

void ReportError(int nFd, int nError)
{
    while (::write(nFd, &nError, sizeof nError) < 0 && errno == EINTR) {
    }
}

} // namespace

int CDetachedProcessLauncher::StartDetached(const QString &strProgram, const QStringList &arguments)
{
    const QString strPath = strProgram.contains(QLatin1Char('/'))
                                ? strProgram
                                : QStandardPaths::findExecutable(strProgram);
    if (strPath.isEmpty())
        return ENOENT;
    // Everything the children use is made here: after a fork in a threaded program only
    // async-signal-safe calls are allowed until exec.
    std::vector<QByteArray> args{PathToBytes(strPath)};
    for (const QString &strArgument : arguments)
        args.push_back(PathToBytes(strArgument));
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through the pipe; a successful exec closes it.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return errno;
    const pid_t nChild = ::fork();
    if (nChild < 0) {
        const int nError = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return nError;
    }
    if (nChild == 0) {
        // The middle child ends at once, so the program is handed to init and never becomes
        // a zombie of ours.
        ::setsid();
        const pid_t nGrandchild = ::fork();
        if (nGrandchild == 0) {
            ::execv(argv[0], argv.data());
            ReportError(fds[1], errno);
            ::_exit(127);
        }
        if (nGrandchild < 0)
            ReportError(fds[1], errno);
        ::_exit(0);
    }
    ::close(fds[1]);
    while (::waitpid(nChild, nullptr, 0) < 0 && errno == EINTR) {
    }
    int nError = 0;
    ssize_t nRead = 0;
    do {
        nRead = ::read(fds[0], &nError, sizeof nError);
    } while (nRead < 0 && errno == EINTR);
    ::close(fds[0]);
    return nRead == ssize_t(sizeof nError) ? nError : 0;
}
