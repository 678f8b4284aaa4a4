#pragma once

#include <cstdint>

// Whether the process at the other end of a connected local socket runs as this process's user.
bool PeerIsThisUser(intptr_t nSocket);
