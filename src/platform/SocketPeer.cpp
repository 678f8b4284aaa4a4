/*
 * Compares the peer credentials that Linux records for a connected Unix socket with this process's
 * effective user ID.
 */
#include "platform/SocketPeer.h"

#include <sys/socket.h>
#include <unistd.h>

bool PeerIsThisUser(intptr_t nSocket)
{
    struct ucred peer {
    };
    socklen_t nSize = sizeof peer;
    return ::getsockopt(int(nSocket), SOL_SOCKET, SO_PEERCRED, &peer, &nSize) == 0 &&
           nSize == sizeof peer && peer.uid == ::geteuid();
}
