#include "platform/sys/ChangeSentry.h"

#include "platform/sys/FileShare.h"
#include "platform/sys/ReadLease.h"

#include <algorithm>
#include <cerrno>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys::detail {
namespace {

// The last stretch of the file kept to compare: at least the block a cut falls
// in, which is no larger on the file systems trusted below.
constexpr off_t kTailUnit = 65536;

bool Same(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether a cut frees blocks that stay freed until someone writes there. Not on
// a file system in memory: our own reads through the mapping fill a hole again.
bool CutsStayFreed(int fd)
{
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Whether the file has every block it needs: no hole before its end.
bool WithoutHoles(int fd, const struct stat &st)
{
    // A file system that cannot tell holes says there is none: the blocks say it then.
    return lseek(fd, 0, SEEK_HOLE) == st.st_size &&
           std::uint64_t(st.st_blocks) * 512 >= std::uint64_t(st.st_size);
}

} // namespace

ChangeSentry::Outcome ChangeSentry::Begin(int fd)
{
    m_fd = fd;
    // The watch comes first, so that it already sees what a writer does once
    // the lease its open breaks has been given back.
    m_watch = StartWriteWatch(fd);
    switch (HoldReadLease(fd)) {
    case LeaseHold::Held:
        m_leased = true;
        break;
    case LeaseHold::Conflict:
        return Outcome::BeingWritten;
    case LeaseHold::Refused:
        if (HeldElsewhereByScan(fd, ShareTest::ReadSharing))
            return Outcome::BeingWritten;
        break;
    }
    // From here on the lease or the watch sees every writer.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        m_error = errno;
        return Outcome::Failed;
    }
    m_size = std::uint64_t(st.st_size);
    m_modified = st.st_mtim;
    m_changed = st.st_ctim; // also moved by a new mode, link, access time or attribute
    m_blocks = std::int64_t(st.st_blocks);
    // Only what a cut by name leaves is weighed by these, and only under the lease.
    m_whole = m_leased && CutsStayFreed(fd) && WithoutHoles(fd, st) && ReadTail(m_tail);
    return Outcome::Unchanged;
}

bool ChangeSentry::ReadTail(std::string &into) const
{
    struct stat st;
    if (fstat(m_fd, &st) != 0 || std::uint64_t(st.st_size) != m_size)
        return false;
    const off_t unit = std::max<off_t>(kTailUnit, st.st_blksize);
    const off_t from = st.st_size == 0 ? 0 : (st.st_size - 1) / unit * unit;
    into.assign(std::size_t(st.st_size - from), '\0');
    for (std::size_t done = 0; done < into.size();) {
        const ssize_t got = pread(m_fd, into.data() + done, into.size() - done, from + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

bool ChangeSentry::MayHaveBeenCut(const struct stat &st) const
{
    // Cutting frees every block past the cut, and growing back by name leaves
    // holes there; only the block the cut falls in stays, its end zeroed, and
    // where nothing came after it that is the file's last stretch.
    if (!m_whole || std::int64_t(st.st_blocks) < m_blocks || !WithoutHoles(m_fd, st))
        return true;
    std::string tail;
    return !ReadTail(tail) || tail != m_tail;
}

ChangeSentry::Outcome ChangeSentry::Check()
{
    struct stat st;
    if (fstat(m_fd, &st) != 0) {
        m_error = errno;
        return Outcome::Failed;
    }
    if (std::uint64_t(st.st_size) != m_size || !Same(st.st_mtim, m_modified))
        return Outcome::BeingWritten;
    m_seen |= ReadWriteWatch(m_watch);
    if (m_leased)
        return CheckUnderLease(st);
    // The watch alone cannot tell a modification time set alone from a cut by
    // name and a time put back: the kernel raises the same event for both.
    if (m_seen.written)
        return Outcome::BeingWritten;
    const bool changeTimeMoved = !Same(st.st_ctim, m_changed);
    // Without a watch nothing tells a writer's open from its writes.
    if (m_seen.lost)
        return changeTimeMoved ? Outcome::BeingWritten : Outcome::Unchanged;
    // The watch saw no write; only writes through a shared mapping raise none.
    // Look for one where a writer came by.
    if ((changeTimeMoved || m_seen.writerClosed) && HeldElsewhereByScan(m_fd, ShareTest::WritableMapping))
        return Outcome::BeingWritten;
    return Outcome::Unchanged;
}

void ChangeSentry::Keep()
{
    if (m_leased)
        KeepReadLease(m_fd);
}

ChangeSentry::Outcome ChangeSentry::CheckUnderLease(const struct stat &st)
{
    // An intact lease means that no one opened the file for writing or cut it;
    // a write event then is a time stamp set by name.
    const LeaseState lease = ReadLeaseState(m_fd);
    if (lease == LeaseState::Intact)
        return Outcome::Unchanged;
    // A writer gone before the lease was had again has closed the file by now:
    // its close is in the watch.
    m_seen |= ReadWriteWatch(m_watch);
    if (m_seen.lost)
        return Outcome::BeingWritten;
    const bool changeTimeMoved = !Same(st.st_ctim, m_changed);
    // A writer's open succeeded if it closed the file since, or has it open
    // still: then the lease cannot be had again.
    const bool writerCameBy =
        m_seen.writerClosed || (lease == LeaseState::Broken && HeldElsewhere(m_fd, ShareTest::ReadSharing));
    // A moved change time may hide writes through a mapping already gone, their time put back.
    if (writerCameBy && (m_seen.written || changeTimeMoved))
        return Outcome::BeingWritten;
    // No writer wrote: a write event came from a time stamp set by name, or from a cut.
    if (m_seen.written && MayHaveBeenCut(st))
        return Outcome::BeingWritten;
    // Writes through a shared mapping raise no event.
    if (HeldElsewhereByScan(m_fd, ShareTest::WritableMapping))
        return Outcome::BeingWritten;
    return Outcome::Unchanged;
}

void ChangeSentry::End()
{
    if (m_fd < 0)
        return;
    if (m_leased)
        ReleaseReadLease(m_fd);
    StopWriteWatch(m_watch);
    m_fd = -1;
    m_watch = -1;
    m_leased = false;
}

} // namespace sys::detail
