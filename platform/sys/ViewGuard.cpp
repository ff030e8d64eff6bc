#include "platform/sys/ViewGuard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace sys::detail {
namespace {

struct Guard
{
    sigjmp_buf env;
    const void *volatile faultAddress = nullptr;
    Guard *outer = nullptr;
};

// Initial-exec TLS: reading it from the signal handler allocates nothing.
__attribute__((tls_model("initial-exec"))) thread_local Guard *t_guard = nullptr;

struct sigaction g_previous;
std::once_flag g_installed;

void PassOn(int sig, siginfo_t *info, void *context)
{
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    // Default action: a real fault repeats on return and now ends the process
    // as it would have without us; a sent signal is raised again.
    signal(sig, SIG_DFL);
    if (info->si_code <= 0)
        raise(sig);
}

void OnSigbus(int sig, siginfo_t *info, void *context)
{
    Guard *guard = t_guard;
    if (!guard) {
        PassOn(sig, info, context);
        return;
    }
    t_guard = guard->outer;
    guard->faultAddress = info->si_addr;
    siglongjmp(guard->env, 1);
}

void Install()
{
    struct sigaction action = {};
    action.sa_sigaction = OnSigbus;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

bool RunGuarded(void (*fn)(void *), void *arg, const void **faultAddress)
{
    std::call_once(g_installed, Install);
    Guard guard;
    guard.outer = t_guard;
    if (sigsetjmp(guard.env, 1) == 0) {
        t_guard = &guard;
        fn(arg);
        t_guard = guard.outer;
        return true;
    }
    if (faultAddress)
        *faultAddress = guard.faultAddress;
    return false;
}

} // namespace sys::detail

#include "platform/sys/LastError.h"

#include <cerrno>
#include <sys/stat.h>

namespace sys::detail {

void SetLastErrorForViewFault(int fd, std::uint64_t viewEnd)
{
    struct stat st;
    if (fstat(fd, &st) == 0 && std::uint64_t(st.st_size) < viewEnd)
        SetLastErrorFileBeingWritten();
    else
        SetLastErrorFromErrno(EIO);
}

} // namespace sys::detail
