#pragma once

// Where the kernel grants no lease, a watch on the open file tells of what a
// writer cannot avoid: a write, a truncation, or closing a descriptor that was
// open for writing. Changes of metadata are not asked for.
namespace sys::detail {

// A watch on the file open as `fd`, or -1 when none can be had.
int StartWriteWatch(int fd);

enum class WatchReport {
    Quiet,   // no write seen
    Written, // a write, a truncation or a writer's close was seen
    Lost,    // the watch ended or missed events: it cannot tell
};
WatchReport ReadWriteWatch(int watch);

void StopWriteWatch(int watch);

} // namespace sys::detail
