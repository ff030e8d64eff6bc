#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

// The words of a running digest's progress: the window title's percentage and the
// result box's tooltip.

// Whole per cent of `total` that `done` is: 0 while the total is unknown (0), and 100
// only when done.
int ProgressPercent(std::uint64_t done, std::uint64_t total);

// "37% - <caption>".
std::string ProgressTitle(int percent, const std::string &caption);

// Bytes done of the total, the speed and the time left, one to a line; a speed of 0 or
// less is not known yet.
std::string ProgressToolTip(std::uint64_t done, std::uint64_t total, double bytesPerSecond);

// The speed over the last few seconds of samples of a growing byte count.
class CTransferRate
{
  public:
    using Clock = std::chrono::steady_clock;

    void Add(Clock::time_point when, std::uint64_t bytes);
    void Clear() { m_samples.clear(); }
    // Bytes a second; 0 until the samples span half a second.
    double BytesPerSecond() const;

  private:
    std::deque<std::pair<Clock::time_point, std::uint64_t>> m_samples;
};
