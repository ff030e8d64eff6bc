#pragma once

// The engine keeps a read lease on the file for as long as it reads it. Any
// other open for writing, or a truncation, then has to wait for us to give the
// lease back: we do so at once, from a signal handler, and remember that the
// lease broke. Changes of metadata (mode, links, times, extended attributes, a
// rename) do not break a lease.
namespace sys::detail {

enum class LeaseHold {
    Held,     // granted and kept
    Conflict, // another descriptor has the file open for writing
    Refused,  // the kernel grants no lease here (not the owner, no lease support)
};

// Takes a read lease on `fd`, a read-only descriptor of a regular file, and keeps it.
LeaseHold HoldReadLease(int fd);

// Whether the lease taken on `fd` is still held: false once anyone asked to
// write. A lease being broken is given back here too, in case the signal has
// not been handled yet.
bool ReadLeaseIntact(int fd);

// Gives the lease on `fd` back; call before the descriptor is closed.
void ReleaseReadLease(int fd);

} // namespace sys::detail
