#include "digest/FileDigest.h"
#include "platform/sys/TestSeam.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

// A sparse file just over 4 GiB, with bytes on both sides of the 4 GiB line
// and a short last view, against an independent digest of the same bytes.
TEST(LargeFile, DigestedWholePastFourGiB)
{
    constexpr std::uint64_t G = 65536;
    constexpr std::uint64_t fourGiB = std::uint64_t(1) << 32;
    const std::uint64_t size = fourGiB + G + 5;
    testfiles::TempDir dir;
    const std::string path = dir / "large";
    testfiles::MakeSparseFile(path, size);
    testfiles::WriteAt(path, 0, "start");
    testfiles::WriteAt(path, fourGiB - 2, "acrossfour");
    testfiles::WriteAt(path, fourGiB + G, "end!!");

    sys::seam::Reset();
    sys::seam::StartTrace();
    CFileDigest digest;
    const std::string result = digest.DigestFile(path);
    EXPECT_EQ(result, testfiles::Md5HexOfFile(path));

    std::uint64_t views = 0, highViews = 0;
    sys::seam::Record last{};
    for (const sys::seam::Record &record : sys::seam::Trace()) {
        if (record.call != sys::seam::Call::MapViewOfFile)
            continue;
        ++views;
        highViews += (record.offset >> 32) != 0;
        last = record;
    }
    EXPECT_EQ(views, fourGiB / G + 2);
    EXPECT_EQ(highViews, 2u);
    EXPECT_EQ(last.offset, fourGiB + G);
    EXPECT_EQ(last.bytes, 5u);
    sys::seam::Reset();
}
