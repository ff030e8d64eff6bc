#include "platform/sys/TestSeam.h"

#include <atomic>
#include <utility>

namespace sys::seam {
namespace {

struct Failure
{
    Call call;
    unsigned nth;
    int errnum;
};

struct Action
{
    Call call;
    unsigned nth;
    std::function<void()> run;
};

constexpr int kCalls = int(Call::CryptReleaseContext) + 1;

struct ThreadSeam
{
    bool active = false; // anything set on this thread at all
    bool tracing = false;
    std::vector<Record> trace;
    std::vector<Failure> failures;
    std::vector<Action> actions;
    unsigned entered[kCalls] = {};
    unsigned succeeded[kCalls] = {};
    int failErrno = 0;
};

thread_local ThreadSeam t_seam;
std::atomic<ReadAhead> g_readAhead{ReadAhead::Auto};
std::atomic<bool> g_leasesRefused{false};

} // namespace

const char *CallName(Call call)
{
    static const char *const names[kCalls] = {
        "CreateFile",          "GetFileSize",         "CreateFileMapping", "MapViewOfFile",
        "UnmapViewOfFile",     "CheckFileUnchanged",  "CloseMapping",      "CloseFile",
        "CryptAcquireContext", "CryptCreateHash",     "CryptHashData",     "CryptGetHashParam",
        "CryptDestroyHash",    "CryptReleaseContext",
    };
    return names[int(call)];
}

void FailCall(Call call, unsigned nth, int errnum)
{
    t_seam.active = true;
    t_seam.failures.push_back({call, nth, errnum});
}

void OnCall(Call call, unsigned nth, std::function<void()> action)
{
    t_seam.active = true;
    t_seam.actions.push_back({call, nth, std::move(action)});
}

void StartTrace()
{
    t_seam.active = true;
    t_seam.tracing = true;
    t_seam.trace.clear();
}

std::vector<Record> Trace()
{
    return t_seam.trace;
}

void Reset()
{
    t_seam = ThreadSeam();
    g_readAhead = ReadAhead::Auto;
    g_leasesRefused = false;
}

void SetReadAhead(ReadAhead mode)
{
    g_readAhead = mode;
}
void SetLeasesRefused(bool refused)
{
    g_leasesRefused = refused;
}

namespace detail {

bool Enter(Call call, std::uint64_t offset, std::uint64_t bytes)
{
    ThreadSeam &seam = t_seam;
    if (!seam.active)
        return true;
    if (seam.tracing)
        seam.trace.push_back({call, offset, bytes});
    const unsigned count = ++seam.entered[int(call)];
    for (const Failure &failure : seam.failures) {
        if (failure.call == call && failure.nth == count) {
            seam.failErrno = failure.errnum;
            return false;
        }
    }
    return true;
}

int FailErrno()
{
    return t_seam.failErrno;
}

void Succeeded(Call call)
{
    ThreadSeam &seam = t_seam;
    if (!seam.active)
        return;
    const unsigned count = ++seam.succeeded[int(call)];
    std::vector<std::function<void()>> due;
    for (const Action &action : seam.actions) {
        if (action.call == call && action.nth == count)
            due.push_back(action.run);
    }
    for (const auto &run : due)
        run();
}

ReadAhead ReadAheadMode()
{
    return g_readAhead.load(std::memory_order_relaxed);
}
bool LeasesRefused()
{
    return g_leasesRefused.load(std::memory_order_relaxed);
}

} // namespace detail
} // namespace sys::seam
