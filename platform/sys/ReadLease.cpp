#include "platform/sys/ReadLease.h"

#include "platform/sys/TestSeam.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <time.h>
#include <unistd.h>

namespace sys::detail {
namespace {

// Leases held at once: one per digest running.
constexpr int kSlots = 16;
// Descriptor + 1 of each held lease (0: free), read by the signal handler.
std::atomic<int> g_held[kSlots];
// The thread that took it, reads the file and gets its break signal.
std::atomic<pid_t> g_owner[kSlots];
std::atomic<bool> g_broken[kSlots];
// Broken and not yet taken again; g_wanting counts these, so that a view
// costs one load while every lease is held.
std::atomic<bool> g_wanted[kSlots];
std::atomic<int> g_wanting{0};
// When the handler last took each lease again, on the monotonic clock (ns).
std::atomic<long long> g_takenAgainAt[kSlots];
std::once_flag g_installed;

int BreakSignal()
{
    return SIGRTMIN + 4;
}

void SetWanted(int slot, bool wanted)
{
    if (g_wanted[slot].exchange(wanted) != wanted)
        g_wanting.fetch_add(wanted ? 1 : -1);
}

// Only fcntl here: also called from the signal handler. The kernel grants a
// read lease only while no one has the file open for writing, and a writer
// waiting for the break already counts as one; an open refused for the lease
// does not, once the opener has backed out.
bool TakeAgain(int fd, int slot)
{
    fcntl(fd, F_SETSIG, BreakSignal());
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return false;
    // Taking a lease makes the whole process the owner of its signal.
    const f_owner_ex owner = {F_OWNER_TID, g_owner[slot].load()};
    fcntl(fd, F_SETOWN_EX, &owner);
    return true;
}

// A lease found broken: given back, so the opener need not wait, then taken
// again where that may be done from this thread, or left for the reading
// thread's next view.
void GiveBack(int fd, int slot, bool mayTakeAgain)
{
    g_broken[slot].store(true);
    fcntl(fd, F_SETLEASE, F_UNLCK);
    SetWanted(slot, true);
    if (mayTakeAgain && g_wanted[slot].load() && TakeAgain(fd, slot))
        SetWanted(slot, false);
}

long long MonotonicNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Runs on whichever thread the kernel picks; only atomics, fcntl and the clock
// here. It asks each held lease whether it is being broken rather than trusting
// the descriptor the signal names, so a late signal for a lease already given
// back cannot touch another. It takes a lease again only on the thread that
// reads that file (that thread is not giving the lease back meanwhile), and not
// twice within 10 ms: an open of that very thread that the signal cut short is
// made again at once, and a lease taken again each time would never let it
// through. The next view takes it again then.
void OnLeaseBreak(int, siginfo_t *, void *)
{
    const int saved = errno;
    const pid_t self = gettid();
    for (int i = 0; i < kSlots; ++i) {
        const int fd = g_held[i].load() - 1;
        if (fd < 0 || fcntl(fd, F_GETLEASE) == F_RDLCK)
            continue;
        const long long now = MonotonicNanoseconds();
        const bool mayTakeAgain =
            g_owner[i].load() == self && now - g_takenAgainAt[i].load() >= 10 * 1000000LL;
        if (mayTakeAgain)
            g_takenAgainAt[i].store(now);
        GiveBack(fd, i, mayTakeAgain);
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
    // A slot is reserved (-1) while it is made ready: the handler sees it only then.
    int slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i) {
        int expected = 0;
        if (g_held[i].compare_exchange_strong(expected, -1))
            slot = i;
    }
    if (slot < 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return LeaseHold::Refused;
    }
    g_owner[slot].store(gettid());
    g_broken[slot].store(false);
    SetWanted(slot, false);
    g_takenAgainAt[slot].store(0);
    g_held[slot].store(fd + 1);
    // A break that came before the slot was filled found no one to give it back.
    if (fcntl(fd, F_GETLEASE) != F_RDLCK)
        GiveBack(fd, slot, true);
    return LeaseHold::Held;
}

LeaseState ReadLeaseState(int fd)
{
    const int slot = SlotOf(fd);
    if (slot < 0)
        return LeaseState::Broken;
    // The lease first, then the flag: a break handled in between has set the
    // flag before the lease was taken again.
    if (fcntl(fd, F_GETLEASE) == F_RDLCK)
        return g_broken[slot].load() ? LeaseState::TakenAgain : LeaseState::Intact;
    GiveBack(fd, slot, true);
    return g_wanted[slot].load() ? LeaseState::Broken : LeaseState::TakenAgain;
}

void KeepReadLease(int fd)
{
    if (g_wanting.load(std::memory_order_relaxed) == 0)
        return;
    const int slot = SlotOf(fd);
    // Cleared before the try: a break handled meanwhile asks again.
    if (slot < 0 || !g_wanted[slot].load())
        return;
    SetWanted(slot, false);
    if (!TakeAgain(fd, slot))
        SetWanted(slot, true);
}

void ReleaseReadLease(int fd)
{
    const int slot = SlotOf(fd);
    if (slot < 0)
        return;
    SetWanted(slot, false);
    g_held[slot].store(0);
    fcntl(fd, F_SETLEASE, F_UNLCK);
}

} // namespace sys::detail
