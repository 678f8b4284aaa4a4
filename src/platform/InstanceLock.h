#pragma once

#include <QString>
#include <QStringList>

// The folders for the single-instance locks and hand-over sockets, in the order they are tried:
// $XDG_RUNTIME_DIR/Sonwick, or <temporary folder>/Sonwick-<user id> where no runtime folder is
// set; then $XDG_CACHE_HOME/Sonwick, which is the user's own, for when somebody else has taken
// the first name (anybody may create a folder in a shared temporary folder).
QStringList InstanceFolders();

// Marks the one running instance of a program name with an exclusive lock on
// <folder>/<name>.lock. The kernel releases it when the process ends, however it ends, so a killed
// instance never stops the next start. The folder is private to the user, so that nobody else
// can reach the hand-over socket beside the lock.
class CInstanceLock
{
public:
    enum class State {
        Acquired,      // this is the running instance
        HeldElsewhere, // another process of the name runs
        Unavailable,   // the folder or the lock file cannot be used; nothing is known
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock &) = delete;
    CInstanceLock &operator=(const CInstanceLock &) = delete;

    // Creates the folder, and its missing parents, with mode 0700; an existing folder must be one
    // of this user's, not a link, and is made private. Then tries the lock without waiting. When
    // Unavailable, strReason says why.
    State Take(const QString &strFolder, const QString &strName, QString &strReason);
    bool IsHeld() const { return m_nLockFd >= 0; }
    // <folder>/<name>.socket, once Take found the folder usable. Only the holder of the lock may
    // remove a socket left there, since only the holder knows that nobody listens on it.
    QString SocketPath() const { return m_strSocketPath; }

private:
    int m_nLockFd = -1;
    QString m_strSocketPath;
};
