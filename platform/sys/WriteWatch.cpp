#include "platform/sys/WriteWatch.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace sys::detail {

int StartWriteWatch(int fd)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return -1;
    // By the open descriptor, not the path: the name may since name another file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (inotify_add_watch(watch, self.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        close(watch);
        return -1;
    }
    return watch;
}

WatchReport ReadWriteWatch(int watch)
{
    WatchReport report;
    if (watch < 0) {
        report.lost = true;
        return report;
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(watch, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            report.lost |= got < 0 && errno != EAGAIN;
            return report;
        }
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            // Like events in a row are merged: more than the queue holds is many writes.
            report.written |= (event.mask & (IN_MODIFY | IN_Q_OVERFLOW)) != 0;
            report.writerClosed |= (event.mask & IN_CLOSE_WRITE) != 0;
            report.lost |= (event.mask & (IN_IGNORED | IN_UNMOUNT)) != 0;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event.len);
        }
    }
}

void StopWriteWatch(int watch)
{
    if (watch >= 0)
        close(watch);
}

} // namespace sys::detail
