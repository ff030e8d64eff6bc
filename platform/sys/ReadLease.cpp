#include "platform/sys/ReadLease.h"

#include "platform/sys/TestSeam.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace sys::detail {
namespace {

// Leases held at once: one per digest running.
constexpr int kSlots = 16;
// Descriptor + 1 of each held lease (0: free), read by the signal handler.
std::atomic<int> g_held[kSlots];
std::atomic<bool> g_broken[kSlots];
std::once_flag g_installed;

int BreakSignal()
{
    return SIGRTMIN + 4;
}

// Runs on whichever thread the kernel picks; only atomics and fcntl here. It
// asks each held lease whether it is being broken rather than trusting the
// descriptor the signal names, so a late signal for a lease already given back
// cannot touch another.
void OnLeaseBreak(int, siginfo_t *, void *)
{
    const int saved = errno;
    for (int i = 0; i < kSlots; ++i) {
        const int fd = g_held[i].load() - 1;
        if (fd >= 0 && fcntl(fd, F_GETLEASE) != F_RDLCK) {
            g_broken[i].store(true);
            fcntl(fd, F_SETLEASE, F_UNLCK);
        }
    }
    errno = saved;
}

void Install()
{
    struct sigaction action = {};
    action.sa_sigaction = OnLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(BreakSignal(), &action, nullptr);
    // When the queue of real-time signals is full the kernel sends SIGIO
    // instead, whose default action would end the process.
    struct sigaction io = {};
    if (sigaction(SIGIO, nullptr, &io) == 0 && !(io.sa_flags & SA_SIGINFO) && io.sa_handler == SIG_DFL)
        sigaction(SIGIO, &action, nullptr);
}

int SlotOf(int fd)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_held[i].load() == fd + 1)
            return i;
    return -1;
}

} // namespace

LeaseHold HoldReadLease(int fd)
{
    if (seam::detail::LeasesRefused())
        return LeaseHold::Refused;
    std::call_once(g_installed, Install);
    if (fcntl(fd, F_SETSIG, BreakSignal()) != 0)
        return LeaseHold::Refused;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return errno == EAGAIN ? LeaseHold::Conflict : LeaseHold::Refused;
    // The break is signalled to the thread that reads the file, not to any
    // thread (the window's), whose waits the handler would cut short.
    const f_owner_ex owner = {F_OWNER_TID, gettid()};
    fcntl(fd, F_SETOWN_EX, &owner);
    int slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i) {
        int expected = 0;
        if (g_held[i].compare_exchange_strong(expected, fd + 1))
            slot = i;
    }
    if (slot < 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return LeaseHold::Refused;
    }
    g_broken[slot].store(false);
    // A break that came before the slot was filled found no one to give it back.
    if (fcntl(fd, F_GETLEASE) != F_RDLCK) {
        g_broken[slot].store(true);
        fcntl(fd, F_SETLEASE, F_UNLCK);
    }
    return LeaseHold::Held;
}

bool ReadLeaseIntact(int fd)
{
    const int slot = SlotOf(fd);
    if (slot < 0)
        return false;
    if (!g_broken[slot].load() && fcntl(fd, F_GETLEASE) == F_RDLCK)
        return true;
    g_broken[slot].store(true);
    fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
}

void ReleaseReadLease(int fd)
{
    const int slot = SlotOf(fd);
    if (slot < 0)
        return;
    g_held[slot].store(0);
    fcntl(fd, F_SETLEASE, F_UNLCK);
}

} // namespace sys::detail
