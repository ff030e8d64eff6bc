#pragma once

#include <atomic>
#include <cstdint>

// What a running digest shares with the window that waits for it: the file's size and
// the bytes hashed so far, which the engine writes after each view, and a request to
// stop before the next view, which anyone may make.
struct CDigestProgress
{
    std::atomic<std::uint64_t> m_nBytesTotal{0};
    std::atomic<std::uint64_t> m_nBytesDone{0};
    std::atomic<bool> m_bStop{false};

    // Forgets the counts of the last digest; a stop request stays.
    void Reset()
    {
        m_nBytesTotal.store(0, std::memory_order_relaxed);
        m_nBytesDone.store(0, std::memory_order_relaxed);
    }
    void RequestStop() { m_bStop.store(true); }
};
