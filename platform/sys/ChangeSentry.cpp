#include "platform/sys/ChangeSentry.h"

#include "platform/sys/FileShare.h"
#include "platform/sys/ReadLease.h"

#include <cerrno>
#include <sys/stat.h>

namespace sys::detail {
namespace {

bool Same(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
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
    return Outcome::Unchanged;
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
    if (m_seen.written)
        return Outcome::BeingWritten;
    // An intact lease means that no one opened the file for writing or cut it.
    if (m_leased && ReadLeaseIntact(m_fd))
        return Outcome::Unchanged;
    const bool leaseBroke = m_leased;
    const bool changeTimeMoved = !Same(st.st_ctim, m_changed);
    // Without a watch nothing tells a writer's open from its writes.
    if (m_seen.lost)
        return leaseBroke || changeTimeMoved ? Outcome::BeingWritten : Outcome::Unchanged;
    // With the lease held, touch's open is refused: a writer that closed the
    // file really had it open for writing, and a change time that moved since
    // may hide writes through a mapping already gone, their time put back.
    if (leaseBroke && m_seen.writerClosed && changeTimeMoved)
        return Outcome::BeingWritten;
    // The watch saw no write; only writes through a shared mapping raise none.
    // Look for one where a writer came by.
    if ((leaseBroke || changeTimeMoved || m_seen.writerClosed) &&
        HeldElsewhereByScan(m_fd, ShareTest::WritableMapping))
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
