#pragma once

// Linux has no share modes. Whether another holder has a file open is asked
// of the kernel with a lease taken and given back at once; where the kernel
// refuses a lease for another reason (not the owner, a file system without
// leases) the descriptors and mappings in /proc are searched instead.
namespace sys::detail {

enum class ShareTest {
    Exclusive,   // any other open descriptor counts
    ReadSharing, // only descriptors open for writing, and shared writable mappings, count
    // only shared writable mappings count: writes through them raise no event
    WritableMapping,
};

// Whether a descriptor other than `fd` (a read-only descriptor of a regular
// file) has the same file open in the way the test names.
bool HeldElsewhere(int fd, ShareTest test);

// The same question asked of /proc alone: the descriptors and mappings of every
// process this one may look into.
bool HeldElsewhereByScan(int fd, ShareTest test);

} // namespace sys::detail
