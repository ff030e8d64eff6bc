#pragma once

// A watch on the open file tells of what a writer does to its bytes: a write
// or a truncation. Closing a descriptor that was open for writing is reported
// apart, as a hint only: an open for writing that wrote nothing changed no
// byte. Changes of metadata are not asked for.
namespace sys::detail {

// A watch on the file open as `fd`, or -1 when none can be had.
int StartWriteWatch(int fd);

// What the watch saw since it was last read.
struct WatchReport
{
    bool written = false;      // a write or a truncation (or more events than the queue held)
    bool writerClosed = false; // a descriptor open for writing was closed
    bool lost = false;         // no watch, or it ended or missed events: it cannot tell

    WatchReport &operator|=(const WatchReport &more)
    {
        written |= more.written;
        writerClosed |= more.writerClosed;
        lost |= more.lost;
        return *this;
    }
};
WatchReport ReadWriteWatch(int watch);

void StopWriteWatch(int watch);

} // namespace sys::detail
