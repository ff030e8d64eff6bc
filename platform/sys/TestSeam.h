#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// What tests use to see and steer the calls the digest engine makes: a trace of
// the calls on this thread, a chosen call made to fail, an action run at a
// chosen moment, and switches for the read-ahead and the lease fallback.
namespace sys::seam {

enum class Call {
    CreateFile,
    GetFileSize,
    CreateFileMapping,
    MapViewOfFile,
    UnmapViewOfFile,
    CheckFileUnchanged,
    CloseMapping,
    CloseFile,
    CryptAcquireContext,
    CryptCreateHash,
    CryptHashData,
    CryptGetHashParam,
    CryptDestroyHash,
    CryptReleaseContext,
};

const char *CallName(Call call);

struct Record
{
    Call call;
    std::uint64_t offset = 0; // views: the offset asked for
    std::uint64_t bytes = 0;  // views and hashing: the byte count
};

// The nth call (from 1) of `call` on this thread fails. File calls set the last
// error from `errnum`; provider calls just report failure.
void FailCall(Call call, unsigned nth = 1, int errnum = 5 /* EIO */);

// Runs `action` right after the nth call (from 1) of `call` on this thread succeeded.
void OnCall(Call call, unsigned nth, std::function<void()> action);

// Records every call on this thread from now on.
void StartTrace();
std::vector<Record> Trace();

// Forgets failures, actions and the trace of this thread, and the switches below.
void Reset();

// Whether mapping a view maps ahead on a helper thread (Auto: for large files).
enum class ReadAhead { Auto, Always, Never };
void SetReadAhead(ReadAhead mode);

// Behaves as if the kernel refused every lease, as on a file system without
// leases, so that opens fall back to scanning /proc.
void SetLeasesRefused(bool refused);

namespace detail {
// Called by the layer at the start of each call; false means: fail this one.
bool Enter(Call call, std::uint64_t offset = 0, std::uint64_t bytes = 0);
int FailErrno();
// Called after a call succeeded.
void Succeeded(Call call);
ReadAhead ReadAheadMode();
bool LeasesRefused();
} // namespace detail

} // namespace sys::seam
