#include "platform/sys/ReadAhead.h"

#include "platform/sys/ViewGuard.h"

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

namespace sys::detail {
namespace {

constexpr std::size_t kAlign = std::size_t(2) << 20; // one page table's reach on x86-64

std::size_t PageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

volatile char g_touched; // keeps the reads of TouchPages

struct Touch
{
    const volatile char *begin;
    std::size_t bytes;
    std::size_t step;
};

void TouchPages(void *arg)
{
    const Touch &touch = *static_cast<const Touch *>(arg);
    char sum = 0;
    for (std::size_t at = 0; at < touch.bytes; at += touch.step)
        sum += touch.begin[at];
    g_touched = sum;
}

} // namespace

std::unique_ptr<ReadAhead> ReadAhead::Start(int fd, std::uint64_t fileSize, std::size_t viewSize)
{
    const std::size_t windowBytes = kSlots * viewSize;
    const std::size_t reserveBytes = windowBytes + kAlign;
    void *reserved =
        mmap(nullptr, reserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return nullptr;
    // Keep an aligned window and give back the rest of the reservation.
    char *start = static_cast<char *>(reserved);
    char *window =
        reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + kAlign - 1) & ~(kAlign - 1));
    if (window > start)
        munmap(start, std::size_t(window - start));
    if (window + windowBytes < start + reserveBytes)
        munmap(window + windowBytes, std::size_t(start + reserveBytes - (window + windowBytes)));

    std::unique_ptr<ReadAhead> readAhead(new (std::nothrow)
                                             ReadAhead(fd, fileSize, viewSize, window, windowBytes));
    if (!readAhead) {
        munmap(window, windowBytes);
        return nullptr;
    }
    try {
        readAhead->m_thread = std::thread(&ReadAhead::Run, readAhead.get());
    } catch (const std::system_error &) {
        return nullptr; // the destructor gives the window back
    }
    return readAhead;
}

ReadAhead::ReadAhead(int fd, std::uint64_t fileSize, std::size_t viewSize, char *window,
                     std::size_t windowBytes)
    : m_fd(fd), m_fileSize(fileSize), m_viewSize(viewSize), m_views((fileSize + viewSize - 1) / viewSize),
      m_window(window), m_windowBytes(windowBytes)
{
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_helperCv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    munmap(m_window, m_windowBytes);
}

char *ReadAhead::Slot(std::uint64_t index) const
{
    return m_window + (index % kSlots) * m_viewSize;
}

bool ReadAhead::Owns(const void *view) const
{
    const char *p = static_cast<const char *>(view);
    return p >= m_window && p < m_window + m_windowBytes;
}

std::uint64_t ReadAhead::NextIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}

ReadAhead::Outcome ReadAhead::Take(std::uint64_t index, const void **view)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_held || index != m_taken || index >= m_views)
        return Outcome::NotServed;
    while (m_mapped <= index && !(m_failed && m_failIndex == index)) {
        m_readerWaiting = true;
        m_readerCv.wait(lock);
        m_readerWaiting = false;
    }
    if (m_mapped > index) {
        m_held = true;
        m_taken = index + 1;
        *view = Slot(index);
        return Outcome::Served;
    }
    RestoreLastError(m_failError);
    return Outcome::Failed;
}

void ReadAhead::Give(const void *)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_given = m_taken;
        wake = m_helperWaiting && m_given >= m_released + kBatch;
    }
    if (wake)
        m_helperCv.notify_one();
}

void ReadAhead::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_given >= m_released + kBatch) {
            const std::uint64_t first = m_released;
            lock.unlock();
            GiveBack(first, kBatch);
            lock.lock();
            m_released += kBatch;
            continue;
        }
        if (!m_failed && m_mapped < m_views && m_mapped < m_released + kSlots) {
            const std::uint64_t index = m_mapped;
            lock.unlock();
            LastErrorRecord error;
            const bool ok = MapAndTouch(index, &error);
            lock.lock();
            if (ok) {
                m_mapped = index + 1;
            } else {
                m_failed = true;
                m_failIndex = index;
                m_failError = error;
            }
            if (m_readerWaiting)
                m_readerCv.notify_one();
            continue;
        }
        m_helperWaiting = true;
        m_helperCv.wait(lock);
        m_helperWaiting = false;
    }
}

bool ReadAhead::MapAndTouch(std::uint64_t index, LastErrorRecord *error)
{
    const std::uint64_t offset = index * m_viewSize;
    const std::size_t bytes = std::size_t(std::min<std::uint64_t>(m_viewSize, m_fileSize - offset));
    void *view = mmap(Slot(index), bytes, PROT_READ, MAP_SHARED | MAP_FIXED, m_fd, off_t(offset));
    if (view == MAP_FAILED) {
        SetLastErrorFromErrno(errno);
        *error = CaptureLastError();
        return false;
    }
    Touch touch{static_cast<const volatile char *>(view), bytes, PageSize()};
    if (!RunGuarded(TouchPages, &touch, nullptr)) {
        SetLastErrorForViewFault(m_fd, offset + bytes);
        *error = CaptureLastError();
        return false;
    }
    return true;
}

void ReadAhead::GiveBack(std::uint64_t first, std::size_t count)
{
    // Replacing the views with a fresh reservation keeps the range ours. Should it
    // fail, the old views stay until their slots are mapped over again: harmless.
    (void)mmap(Slot(first), count * m_viewSize, PROT_NONE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}

} // namespace sys::detail
