// The engine's byte counter and stop request, beside its stated steps.
#include "digest/DigestProgress.h"
#include "digest/FileDigest.h"
#include "tests/digest/ReadAheadParam.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using sys::seam::Call;
using sys::seam::ReadAhead;

namespace {

constexpr std::uint64_t G = 65536;

std::vector<std::string> CallNames()
{
    return TracedCallNames();
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<std::string> kOpened = {"CreateFile", "GetFileSize", "CreateFileMapping",
                                          "CryptAcquireContext", "CryptCreateHash"};
const std::vector<std::string> kView = {"MapViewOfFile", "CryptHashData", "UnmapViewOfFile"};
const std::vector<std::string> kRelease = {"CryptDestroyHash", "CryptReleaseContext", "CloseMapping",
                                           "CloseFile"};

class DigestProgress : public ReadAheadParam
{
};

std::string ModeName(const ::testing::TestParamInfo<ReadAhead> &info)
{
    return ReadAheadName(info);
}

} // namespace

TEST_P(DigestProgress, CountsEachHashedViewFromStartToEnd)
{
    const std::string path = m_dir / "four-views";
    const std::string bytes = testfiles::PatternBytes(3 * G + 11);
    testfiles::WriteFile(path, bytes);
    CDigestProgress progress;
    progress.m_nBytesDone = 12345;                             // left from an earlier digest
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen; // done and total as each view is mapped
    for (unsigned nth = 1; nth <= 4; ++nth)
        sys::seam::OnCall(Call::MapViewOfFile, nth, [&] {
            seen.emplace_back(progress.m_nBytesDone.load(), progress.m_nBytesTotal.load());
        });
    CFileDigest digest;
    digest.SetProgress(&progress);
    EXPECT_EQ(digest.DigestFile(path), testfiles::Md5Hex(bytes));
    const std::uint64_t size = bytes.size();
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                        {0, size}, {G, size}, {2 * G, size}, {3 * G, size}}));
    EXPECT_EQ(progress.m_nBytesDone, size);
    EXPECT_EQ(progress.m_nBytesTotal, size);
}

// A stop is looked at between views only: it costs at most one view, never ends a digest
// that has no next view, and releases what the digest holds in the usual order.
TEST_P(DigestProgress, AStopEndsTheDigestBeforeItsNextViewAndReleasesInOrder)
{
    const std::string large = m_dir / "large", small = m_dir / "small";
    testfiles::MakeSparseFile(large, 5 * (G << 14) + 1); // 5 GiB and a byte
    testfiles::WriteFile(small, "one view");
    struct Row
    {
        const char *name;
        std::string path;
        unsigned stopAtView; // 0: stop asked before the digest starts
        std::string result;
        std::vector<std::string> calls;
        std::uint64_t done;
    };
    const Row rows[] = {
        {"during the third view", large, 3, "", Join({kOpened, kView, kView, kView, kRelease}), 3 * G},
        {"before the start", large, 0, "", Join({kOpened, kView, kRelease}), G},
        {"with no next view", small, 0, testfiles::Md5Hex("one view"),
         Join({kOpened, kView, {"CheckFileUnchanged", "CryptGetHashParam"}, kRelease}), 8},
    };
    for (const Row &row : rows) {
        sys::seam::Reset();
        sys::seam::SetReadAhead(GetParam());
        CDigestProgress progress;
        if (row.stopAtView)
            sys::seam::OnCall(Call::MapViewOfFile, row.stopAtView, [&] { progress.RequestStop(); });
        else
            progress.RequestStop();
        const int descriptors = testfiles::OpenDescriptorCount();
        sys::seam::StartTrace();
        CFileDigest digest;
        digest.SetProgress(&progress);
        EXPECT_EQ(digest.DigestFile(row.path), row.result) << row.name;
        EXPECT_EQ(CallNames(), row.calls) << row.name;
        EXPECT_EQ(progress.m_nBytesDone, row.done) << row.name;
        EXPECT_EQ(testfiles::OpenDescriptorCount(), descriptors) << row.name;
        EXPECT_FALSE(testfiles::MappedInThisProcess(row.path)) << row.name;
    }
}

// From another thread, as the closing window asks it: the digest of a file far too long to
// finish meanwhile returns with nothing and without its end.
TEST_P(DigestProgress, AStopFromAnotherThreadEndsALongDigest)
{
    const std::string path = m_dir / "huge";
    const std::uint64_t size = std::uint64_t(1) << 40; // 1 TiB, sparse
    testfiles::MakeSparseFile(path, size);
    CDigestProgress progress;
    const ReadAhead mode = GetParam();
    auto running = std::async(std::launch::async, [&] {
        sys::seam::SetReadAhead(mode);
        CFileDigest digest;
        digest.SetProgress(&progress);
        return digest.DigestFile(path);
    });
    while (progress.m_nBytesDone < 4 * G)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    progress.RequestStop();
    EXPECT_EQ(running.get(), "");
    EXPECT_LT(progress.m_nBytesDone, size);
    EXPECT_EQ(progress.m_nBytesDone % G, 0u) << "whole views only";
    EXPECT_FALSE(testfiles::MappedInThisProcess(path));
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, DigestProgress,
                         ::testing::Values(ReadAhead::Never, ReadAhead::Always, ReadAhead::Auto), ModeName);
