#pragma once

// The engine keeps a read lease on the file for as long as it reads it. Any
// other open for writing, or a truncation, then has to wait for us to give the
// lease back: we do so at once, from a signal handler, and remember that the
// lease broke. Changes of metadata (mode, links, times, extended attributes, a
// rename) do not break a lease.
//
// An open that was refused (`touch` opens without blocking) breaks the lease
// too, but leaves no writer behind: the lease is then taken again at once, so
// that the next such open is refused as well. While a writer has the file open
// the kernel grants no lease; it is taken again once the writer is gone.
namespace sys::detail {

enum class LeaseHold {
    Held,     // granted and kept
    Conflict, // another descriptor has the file open for writing
    Refused,  // the kernel grants no lease here (not the owner, no lease support)
};

// Takes a read lease on `fd`, a read-only descriptor of a regular file, and
// keeps it. The break signal goes to the calling thread, which reads the file.
LeaseHold HoldReadLease(int fd);

enum class LeaseState {
    Intact,     // held since it was taken: no one asked to write
    TakenAgain, // broken since, and held again now: no one has the file open for writing
    Broken,     // broken since, and not held now
};

// What became of the lease taken on `fd`. A lease being broken is given back
// here too, in case the signal has not been handled yet, and taken again where
// the kernel grants it.
LeaseState ReadLeaseState(int fd);

// Takes a broken lease on `fd` again where the kernel grants it now. Costs
// nothing while the lease is held: the reading thread calls it for each view.
void KeepReadLease(int fd);

// Gives the lease on `fd` back; call before the descriptor is closed.
void ReleaseReadLease(int fd);

} // namespace sys::detail
