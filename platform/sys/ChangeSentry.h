#pragma once

#include "platform/sys/WriteWatch.h"

#include <ctime>
#include <cstdint>

// Whether another program changed a file's bytes while we read it: the one
// place that weighs the read lease, its break, the write watch, the /proc scan
// and the file's size and time stamps. The file layer asks it when it opens a
// file and again before a digest of it is given out.
//
// The rule: the bytes count as changed only on what a writer leaves behind: a
// write or truncation seen by the watch, a size or modification time that
// moved, or a shared writable mapping (writes through one raise no event). An
// open for writing alone changes nothing: `touch` opens without blocking and
// writes nothing, and its refused open still breaks the lease. So a broken
// lease, or one never granted, only sends us looking for such a mapping, or,
// under the lease, for a writer's close with a moved change time.
namespace sys::detail {

class ChangeSentry
{
  public:
    enum class Outcome {
        Unchanged,
        BeingWritten, // another program writes, or wrote, the file
        Failed,       // the system failed: Error() says why
    };

    ChangeSentry() = default;
    ~ChangeSentry() { End(); }
    ChangeSentry(const ChangeSentry &) = delete;
    ChangeSentry &operator=(const ChangeSentry &) = delete;

    // Starts watching `fd`, a read-only descriptor of a regular file that stays
    // open until End. BeingWritten when someone has the file open for writing.
    Outcome Begin(int fd);
    // Whether the bytes may have changed since Begin.
    Outcome Check();
    // Gives the lease back and ends the watch; before the descriptor is closed.
    void End();

    int Error() const { return m_error; }

  private:
    int m_fd = -1;
    int m_watch = -1;
    bool m_leased = false;
    int m_error = 0;
    WatchReport m_seen;
    std::uint64_t m_size = 0;
    timespec m_modified = {};
    timespec m_changed = {};
};

} // namespace sys::detail
