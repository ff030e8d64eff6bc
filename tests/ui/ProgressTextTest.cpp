// The words of a long digest's progress, and the speed they give.
#include "ui/ProgressText.h"

#include <gtest/gtest.h>

TEST(ProgressText, PercentIsWholeAndReachesAHundredOnlyAtTheEnd)
{
    struct Row
    {
        std::uint64_t done, total;
        int percent;
    };
    const std::uint64_t tib = std::uint64_t(1) << 40;
    // The rows expect whole percents rounded down: 379 of 1000 gives 37, and one byte short of a
    // tebibyte still gives 99. A zero total gives 0 whatever is done.
    const Row rows[] = {
        {0, 0, 0},       {5, 0, 0},         {0, 100, 0},        {37, 100, 37},      {379, 1000, 37},
        {999, 1000, 99}, {1000, 1000, 100}, {tib - 1, tib, 99}, {tib / 2, tib, 50},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ProgressPercent(row.done, row.total), row.percent) << row.done << " of " << row.total;
}

TEST(ProgressText, TitleCarriesThePercentBeforeTheCaption)
{
    EXPECT_EQ(ProgressTitle(37, "QuenloSumverav1.0"), "37% - QuenloSumverav1.0");
    EXPECT_EQ(ProgressTitle(0, "QuenloSumverav1.0"), "0% - QuenloSumverav1.0");
    EXPECT_EQ(ProgressTitle(100, "QuenloSumverav1.0"), "100% - QuenloSumverav1.0");
}

TEST(ProgressText, TipTellsBytesSpeedAndTimeLeft)
{
    struct Row
    {
        std::uint64_t done, total;
        double speed;
        const char *tip;
    };
    // Decimal units are used: 1234567890 bytes shows as 1.23 GB. Time left is (total − done) /
    // speed, so (32212254720 − 1234567890) / 650e6 ≈ 47.7 s reads as about 48 seconds, and 1e13 /
    // 1e6 s is about 2777 hours 46 minutes. A speed of 0 gives the estimating text and no time
    // left.
    const Row rows[] = {
        {1234567890, 32212254720, 650e6,
         "已计算：1.23 GB / 32.21 GB（3%）\n速度：650.0 MB/s\n剩余时间：约48秒"},
        {400000000, 1000000000, 5e6, "已计算：400.0 MB / 1.00 GB（40%）\n速度：5.0 MB/s\n剩余时间：约2分0秒"},
        {0, 10000000000000, 1e6,
         "已计算：0.0 MB / 10000.00 GB（0%）\n速度：1.0 MB/s\n剩余时间：约2777小时46分"},
        {500000000, 2000000000, 0, "已计算：500.0 MB / 2.00 GB（25%）\n速度：正在估算..."},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ProgressToolTip(row.done, row.total, row.speed), row.tip);
}

TEST(ProgressText, SpeedIsTakenOverTheLastFewSeconds)
{
    using namespace std::chrono_literals;
    const CTransferRate::Clock::time_point t0{};
    CTransferRate rate;
    EXPECT_EQ(rate.BytesPerSecond(), 0.0) << "no samples";
    rate.Add(t0, 0);
    rate.Add(t0 + 250ms, 250000000);
    // A 250 ms span gives 0, while 1e9 bytes over one second gives 1e9 per second.
    EXPECT_EQ(rate.BytesPerSecond(), 0.0) << "too short a span to tell";
    rate.Add(t0 + 1s, 1000000000);
    EXPECT_DOUBLE_EQ(rate.BytesPerSecond(), 1e9);
    for (int s = 2; s <= 5; ++s)
        rate.Add(t0 + std::chrono::seconds(s), std::uint64_t(s) * 1000000000);
    rate.Add(t0 + 6s, 5000000000); // a stall: the last three seconds count
    // From the 3 s sample (3e9) to the 6 s one (5e9), 2e9 bytes over 3 s gives 2e9/3.
    EXPECT_DOUBLE_EQ(rate.BytesPerSecond(), 2e9 / 3);
    // Clear drops every sample, so the rate falls back to the no-samples 0.
    rate.Clear();
    EXPECT_EQ(rate.BytesPerSecond(), 0.0);
}
