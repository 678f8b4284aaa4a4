#pragma once

// Root reads, writes and enters any file whatever its mode says, through two capabilities. The
// permission cases set these aside rather than switching to another user: the process stays the
// owner of the checkout, which may lie in a folder that only its owner may enter.

// While it exists, file modes hold for the calling thread (the one that reads the files).
class OrdinaryUser
{
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

private:
    bool m_bDropped = false;
};

// Whether BecomeOrdinaryUser can make file modes hold for a child: root needs the right to shrink
// its capability bounding set, which some containers withhold.
bool ChildrenCanBecomeOrdinary();
// The same for a child process, for good, also across exec: call it between fork and exec (it is
// async-signal-safe). Ends the child with status 127 where it cannot.
void BecomeOrdinaryUser();
