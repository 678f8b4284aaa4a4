/*
 * Handles file names as raw bytes through POSIX calls, so names that are not UTF-8 can be made,
 * listed and passed to programs. Spawning builds argv and envp from byte arrays, sends the child's
 * stderr to a temporary file, waits for the child, then reads that file back.
 */
#include "support/ByteNames.h"

#include "platform/PathBytes.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool CopyToBytes(const QString &strFrom, const QByteArray &to)
{
    QFile from(strFrom);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = from.readAll();
    // O_EXCL makes the copy fail rather than overwrite when the target name already exists.
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool bWritten =
        ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && bWritten;
}

QList<QByteArray> EntryBytes(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *pDir = ::opendir(folder.constData());
    if (!pDir)
        return names;
    while (const dirent *pEntry = ::readdir(pDir)) {
        const QByteArray name(pEntry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(pDir);
    // Sorting compares raw bytes, so the order depends neither on the locale nor on readdir's own
    // order.
    std::sort(names.begin(), names.end());
    return names;
}

int RunWithByteArguments(const QString &strProgram, const QList<QByteArray> &arguments,
                         const QProcessEnvironment &environment, QByteArray *pErr)
{
    QTemporaryFile err;
    if (!err.open())
        return -1;
    QList<QByteArray> argumentBytes{PathToBytes(strProgram)};
    argumentBytes += arguments;
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QList<QByteArray> variables;
    for (const QString &strVariable : environment.toStringList())
        variables << strVariable.toUtf8();
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptor 2 becomes a duplicate of the temporary file, so its errors land there
    // and not on the test's stderr.
    posix_spawn_file_actions_adddup2(&actions, int(err.handle()), STDERR_FILENO);
    pid_t nChild = 0;
    const int nSpawned = posix_spawn(&nChild, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (nSpawned != 0)
        return -1;
    int nStatus = 0;
    if (::waitpid(nChild, &nStatus, 0) != nChild)
        return -1;
    // The child wrote through the same open file and moved its shared offset, so reading starts
    // again at the beginning.
    err.seek(0);
    if (pErr)
        *pErr = err.readAll();
    // A child ended by a signal reports -1, as a failed spawn or wait does.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}
