#pragma once

#include "platform/sys/WriteWatch.h"

#include <ctime>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// Whether another program changed a file's bytes while we read it: the one
// place that weighs the read lease, its break, the write watch, the /proc scan
// and the file's size, blocks and time stamps. The file layer asks it when it
// opens a file and again before a digest of it is given out.
//
// The rule: the bytes count as changed only on what a writer leaves behind,
// never on an open alone (`touch` opens without blocking and writes nothing,
// and its refused open still breaks the lease). Always: a size or modification
// time that moved.
//
// A lease broken by an open that was refused (`touch`) is taken again at once,
// and one broken by a writer once the writer has closed the file; the break
// still counts, and what follows weighs whether a writer came by.
//
// Under the read lease every change of bytes needs either an open for writing
// that succeeded (it broke the lease; its close raises an event, or it still
// has the file open at the end) or a truncation by name (it breaks the lease
// and opens nothing). So the bytes count as changed when a writer came by and a
// write was seen or the change time moved (writes through a mapping since gone
// may hide behind times put back), or a shared writable mapping is found; and a
// write event that no writer explains is a time stamp set by name (`touch -m -d`
// with the file's own modification time; a time that moved counts anyway),
// unless a truncation could have left it: blocks freed, a hole where there was
// none, or other bytes in the file's last stretch, the only part a cut leaves
// without freeing a block. That holds only for a file without holes, on a file
// system where our own reads through the mapping do not fill a hole again
// (not one in memory); elsewhere such an event counts as a write.
//
// Without the lease only the watch and the scan are left: any write event
// counts, since the kernel raises the very same event for a modification time
// set alone as for a cut by name, and merges like events in a row; a writer's
// close or a moved change time sends us looking for a shared writable mapping.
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
    // Takes a lease that was broken again where the kernel grants it now, so
    // that the next refused open breaks it again rather than getting in; once
    // for each view, and costs nothing while the lease holds.
    void Keep();
    // Whether the bytes may have changed since Begin.
    Outcome Check();
    // Gives the lease back and ends the watch; before the descriptor is closed.
    void End();

    int Error() const { return m_error; }

  private:
    Outcome CheckUnderLease(const struct stat &st);
    // Whether a truncation by name could have changed bytes since Begin.
    bool MayHaveBeenCut(const struct stat &st) const;
    bool ReadTail(std::string &into) const;

    int m_fd = -1;
    int m_watch = -1;
    bool m_leased = false;
    int m_error = 0;
    WatchReport m_seen;
    std::uint64_t m_size = 0;
    timespec m_modified = {};
    timespec m_changed = {};
    std::int64_t m_blocks = 0;
    // Under the lease, where cuts show: the file had no hole when opened, and its last stretch then.
    bool m_whole = false;
    std::string m_tail;
};

} // namespace sys::detail
