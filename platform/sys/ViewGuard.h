#pragma once

// Reading a mapped view of a file that another program has cut short raises
// SIGBUS. Reads of views run inside a guard that turns that fault into a
// return value instead of ending the process.
namespace sys::detail {

// Runs fn(arg). A SIGBUS raised meanwhile on this thread ends fn at once:
// returns false and the faulting address.
bool RunGuarded(void (*fn)(void *), void *arg, const void **faultAddress);

} // namespace sys::detail

#include <cstdint>

namespace sys::detail {

// Sets the last error for a fault in a view of the file open as `fd` that
// ends at `viewEnd`: the file was cut short by another program, or the
// device could not deliver the page.
void SetLastErrorForViewFault(int fd, std::uint64_t viewEnd);

} // namespace sys::detail
