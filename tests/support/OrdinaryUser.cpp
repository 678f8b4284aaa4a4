#include "support/OrdinaryUser.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr int kBypassCapabilities[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

// The thread's capability sets, in the kernel's 64-bit layout (two words per set).
struct CapabilitySets {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};

    bool Read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool Write() { return ::syscall(SYS_capset, &header, data) == 0; }
    static uint32_t Bit(int nCap) { return 1u << (nCap % 32); }
    bool Effective(int nCap) const { return (data[nCap / 32].effective & Bit(nCap)) != 0; }
    bool AnyBypass() const
    {
        for (const int nCap : kBypassCapabilities)
            if (Effective(nCap))
                return true;
        return false;
    }
    void SetEffectiveBypass(bool bOn)
    {
        for (const int nCap : kBypassCapabilities) {
            if (bOn)
                data[nCap / 32].effective |= Bit(nCap);
            else
                data[nCap / 32].effective &= ~Bit(nCap);
        }
    }
    void DropBypassEverywhere()
    {
        for (const int nCap : kBypassCapabilities) {
            data[nCap / 32].effective &= ~Bit(nCap);
            data[nCap / 32].permitted &= ~Bit(nCap);
            data[nCap / 32].inheritable &= ~Bit(nCap);
        }
    }
};
} // namespace

OrdinaryUser::OrdinaryUser()
{
    CapabilitySets sets;
    if (!sets.Read())
        throw std::runtime_error("cannot read the thread's capabilities");
    if (!sets.AnyBypass())
        return;
    // Lowering an effective capability needs no privilege, so this works wherever root runs.
    sets.SetEffectiveBypass(false);
    if (!sets.Write())
        throw std::runtime_error("cannot set file-mode bypass aside");
    m_bDropped = true;
}

OrdinaryUser::~OrdinaryUser()
{
    CapabilitySets sets;
    if (!m_bDropped)
        return;
    if (!sets.Read())
        ADD_FAILURE() << "cannot read the thread's capabilities";
    sets.SetEffectiveBypass(true);
    if (!sets.Write())
        ADD_FAILURE() << "cannot take file-mode bypass back";
}

bool ChildrenCanBecomeOrdinary()
{
    CapabilitySets sets;
    return sets.Read() && (!sets.AnyBypass() || sets.Effective(CAP_SETPCAP));
}

void BecomeOrdinaryUser()
{
    CapabilitySets sets;
    if (!sets.Read())
        ::_exit(127);
    if (!sets.AnyBypass())
        return;
    // Root regains every capability of the bounding set at exec, so the bypass leaves that set
    // too, and the inheritable one, which exec would otherwise hand back.
    for (const int nCap : kBypassCapabilities)
        if (::prctl(PR_CAPBSET_DROP, nCap, 0, 0, 0) != 0)
            ::_exit(127);
    sets.DropBypassEverywhere();
    if (!sets.Write())
        ::_exit(127);
}
