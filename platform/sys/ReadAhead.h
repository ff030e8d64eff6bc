#pragma once

#include "platform/sys/LastError.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace sys::detail {

// Maps the views of one file ahead of their reader, on a helper thread.
//
// On a hypervisor that shadows page tables, the first read of a freshly
// mapped page and the TLB invalidations of each unmap cost more than hashing
// the view. The helper maps views with MAP_FIXED into a reserved window of
// slots, reads one byte of each page, and gives slots back a batch at a time
// with one call, so the reader finds its pages present and never waits on the
// kernel. The window is fixed: memory does not grow with the file.
class ReadAhead
{
  public:
    static constexpr std::size_t kSlots = 64; // views mapped at most at once
    static constexpr std::size_t kBatch = 32; // views given back with one call

    // Null when the window or the thread cannot be had; the caller then maps plainly.
    static std::unique_ptr<ReadAhead> Start(int fd, std::uint64_t fileSize, std::size_t viewSize);
    ~ReadAhead();

    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    enum class Outcome { Served, Failed, NotServed };
    // The view with this number once the helper has mapped it. Failed (with the
    // last error set) when the helper could not map or read it; NotServed when
    // the view is not the next in order or one is still held.
    Outcome Take(std::uint64_t index, const void **view);
    // The reader is done with the view it took last.
    void Give(const void *view);
    bool Owns(const void *view) const;
    std::uint64_t NextIndex() const;

  private:
    ReadAhead(int fd, std::uint64_t fileSize, std::size_t viewSize, char *window, std::size_t windowBytes);
    void Run();
    bool MapAndTouch(std::uint64_t index, LastErrorRecord *error);
    void GiveBack(std::uint64_t first, std::size_t count);
    char *Slot(std::uint64_t index) const;

    const int m_fd;
    const std::uint64_t m_fileSize;
    const std::size_t m_viewSize;
    const std::uint64_t m_views;
    char *const m_window;
    const std::size_t m_windowBytes;

    mutable std::mutex m_mutex;
    std::condition_variable m_readerCv;
    std::condition_variable m_helperCv;
    std::uint64_t m_mapped = 0;   // views 0..m_mapped-1 are mapped and read
    std::uint64_t m_taken = 0;    // views handed to the reader
    std::uint64_t m_given = 0;    // views the reader is done with
    std::uint64_t m_released = 0; // views whose slots are free again
    bool m_held = false;
    bool m_failed = false;
    std::uint64_t m_failIndex = 0;
    LastErrorRecord m_failError;
    bool m_stop = false;
    bool m_readerWaiting = false;
    bool m_helperWaiting = false;
    std::thread m_thread;
};

} // namespace sys::detail
