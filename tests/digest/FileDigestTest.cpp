/*
 * Checks CFileDigest's text and file digests against known MD5 values and against an independent
 * digest of the same bytes. It uses the sys::seam layer to trace, fail or hook each system call
 * the engine makes. The FileDigest fixture runs every file test once per ReadAhead mode and resets
 * the seam around each test. Its Digest helper also checks that the returned reference is the
 * object's own result and that no descriptor or mapped view is left behind. Traces are compared as
 * whole sequences of call names or records. That pins both the order of mapping, hashing and
 * unmapping and the exact order of release when a step fails.
 */
#include "digest/FileDigest.h"
#include "platform/sys/TestSeam.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "tests/platform/TestFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using sys::seam::Call;
using sys::seam::ReadAhead;
using testfiles::HeldFile;

namespace {

// G is the view size the tests expect: each view starts at a multiple of G and spans at most G
// bytes. The file sizes chosen around it (G - 1, G, G + 1) therefore probe the edges of a view.
constexpr std::size_t G = 65536;
// The engine gives this text in two cases: when another program holds the file open for writing,
// and when the file shrinks or changes while it is being read.
const char *const kBeingWritten = "File is being written by another program";

// Turns the seam's trace into call names, so that a whole expected sequence can be compared with
// one EXPECT_EQ.
std::vector<std::string> CallNames()
{
    std::vector<std::string> names;
    for (const sys::seam::Record &record : sys::seam::Trace())
        names.push_back(sys::seam::CallName(record.call));
    return names;
}

class FileDigest : public ::testing::TestWithParam<ReadAhead>
{
  protected:
    void SetUp() override
    {
        // Reset drops any failing call, hook or trace from an earlier test. The read-ahead mode is
        // set after it, as the tests that reset partway through also do.
        sys::seam::Reset();
        sys::seam::SetReadAhead(GetParam());
        // Taken at the start so that the path test can tell whether any failed open leaked a
        // descriptor.
        m_descriptors = testfiles::OpenDescriptorCount();
    }
    void TearDown() override { sys::seam::Reset(); }

    // Digests the file with a fresh engine and checks that nothing of the
    // file outlives the call.
    std::string Digest(const std::string &path)
    {
        const int descriptors = testfiles::OpenDescriptorCount();
        CFileDigest digest;
        const std::string &result = digest.DigestFile(path);
        // The returned reference must alias m_strResult, so it stays valid as long as the object
        // does.
        EXPECT_EQ(&result, &digest.m_strResult);
        EXPECT_EQ(digest.GetResult(), result);
        EXPECT_EQ(testfiles::OpenDescriptorCount(), descriptors) << path << ": a descriptor was left open";
        EXPECT_FALSE(testfiles::MappedInThisProcess(path)) << path << ": a view was left mapped";
        return result;
    }

    // The file's time stamps put far in the past, so that any write changes them
    // whatever the grain of the file system's clock.
    void AgeTimeStamps(const std::string &path)
    {
        // Both the access time and the modification time are set to a million seconds past the
        // epoch.
        const timespec old[2] = {{1000000, 0}, {1000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    }

    testfiles::TempDir m_dir;
    int m_descriptors = 0;
};

std::string ParamName(const ::testing::TestParamInfo<ReadAhead> &info)
{
    // Auto breaks out of the switch to the final return, which also names any value not listed.
    switch (info.param) {
    case ReadAhead::Always:
        return "MappedAhead";
    case ReadAhead::Never:
        return "MappedPlainly";
    case ReadAhead::Auto:
        break;
    }
    return "AsShipped";
}

} // namespace

TEST(DigestText, Rfc1321TestSuite)
{
    // Known MD5 values for texts ranging from empty to eighty digits.
    const std::pair<std::string, const char *> rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &row : rows) {
        std::string text = row.first;
        CFileDigest digest;
        digest.DigestText(text);
        EXPECT_EQ(digest.GetResult(), row.second) << '"' << row.first << '"';
        // DigestText takes a non-const reference, so this checks that the caller's text comes back
        // unchanged.
        EXPECT_EQ(text, row.first);

        std::string again = row.first;
        // The constructor that takes a text digests it at once.
        EXPECT_EQ(CFileDigest(again).GetResult(), row.second) << "text constructor";
    }
    // Bytes past a zero byte count too: the length decides, not a terminator.
    std::string withZero("a\0b", 3);
    // The expected value is computed by the reference digest over all three bytes, so a digest
    // that stopped at the zero byte would differ.
    EXPECT_EQ(CFileDigest(withZero).GetResult(), testfiles::Md5Hex(withZero));
}

TEST(DigestText, EachFailingStepGivesItsTextAndReleasesOnlyWhatItGot)
{
    struct Row
    {
        Call failing;
        unsigned text;
        std::vector<std::string> calls;
    };
    // Each row gives the failing call, the string-table text expected and the exact calls made.
    // What was acquired is released in reverse order, and nothing is released that was never
    // acquired. For example, when CryptCreateHash fails, only CryptReleaseContext follows.
    const Row rows[] = {
        {Call::CryptAcquireContext, IDS_ACQUIRE_CONTEXT_ERROR, {"CryptAcquireContext"}},
        {Call::CryptCreateHash,
         IDS_CREATE_HASH_ERROR,
         {"CryptAcquireContext", "CryptCreateHash", "CryptReleaseContext"}},
        {Call::CryptHashData,
         IDS_HASH_DATA_ERROR,
         {"CryptAcquireContext", "CryptCreateHash", "CryptHashData", "CryptDestroyHash",
          "CryptReleaseContext"}},
        {Call::CryptGetHashParam,
         IDS_GET_HASH_PARAM_ERROR,
         {"CryptAcquireContext", "CryptCreateHash", "CryptHashData", "CryptGetHashParam", "CryptDestroyHash",
          "CryptReleaseContext"}},
    };
    for (const Row &row : rows) {
        // Each row starts from a clean seam, so the previous row's failure does not carry over.
        sys::seam::Reset();
        sys::seam::FailCall(row.failing);
        sys::seam::StartTrace();
        std::string text = "abc";
        CFileDigest digest;
        digest.DigestText(text);
        EXPECT_EQ(digest.GetResult(), res::LoadString(row.text)) << sys::seam::CallName(row.failing);
        EXPECT_EQ(CallNames(), row.calls) << sys::seam::CallName(row.failing);
    }
    sys::seam::Reset();
}

TEST_P(FileDigest, FilesOfEverySizeGiveTheirMd5ViewByView)
{
    // The sizes are one byte, one short of a view, exactly one view, one byte over, three whole
    // views, three views plus five, and (2 << 20) + 3 = 2097155 bytes, which is 32 whole views
    // plus a 3-byte view.
    const std::size_t sizes[] = {1, G - 1, G, G + 1, 3 * G, 3 * G + 5, (2 << 20) + 3};
    for (std::size_t size : sizes) {
        const std::string path = m_dir / ("f" + std::to_string(size));
        // The pattern is seeded with the size, so each file's contents differ.
        const std::string bytes = testfiles::PatternBytes(size, unsigned(size));
        testfiles::WriteFile(path, bytes);
        sys::seam::StartTrace();
        EXPECT_EQ(Digest(path), testfiles::Md5Hex(bytes)) << size;

        // Each view in order: mapped at a multiple of G, hashed whole, unmapped.
        std::vector<sys::seam::Record> views;
        const std::vector<sys::seam::Record> trace = sys::seam::Trace();
        for (std::size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].call != Call::MapViewOfFile)
                continue;
            // A mapped view must be followed by a hash and an unmap, so two more records must
            // exist after it.
            ASSERT_LT(i + 2, trace.size());
            EXPECT_EQ(trace[i + 1].call, Call::CryptHashData);
            // The hash covers the whole view, no more and no less.
            EXPECT_EQ(trace[i + 1].bytes, trace[i].bytes);
            EXPECT_EQ(trace[i + 2].call, Call::UnmapViewOfFile);
            views.push_back(trace[i]);
        }
        // This is a ceiling division: for 3G + 5 it gives (3G + 5 + G - 1) / G = 4 views.
        ASSERT_EQ(views.size(), (size + G - 1) / G) << size;
        for (std::size_t v = 0; v < views.size(); ++v) {
            EXPECT_EQ(views[v].offset, v * G) << size;
            // Only the last view can be short: for 3G + 5, view 3 starts at 3G and holds 5 bytes.
            EXPECT_EQ(views[v].bytes, std::min<std::size_t>(G, size - v * G)) << size;
        }
    }
}

TEST_P(FileDigest, ByteBelowSixteenKeepsItsLeadingZero)
{
    // Find contents whose digest starts with such a byte.
    std::string bytes;
    // Searches for contents whose MD5 hex begins with '0', which means the first digest byte is
    // below 16. This checks that the hex formatting pads it. About one try in sixteen succeeds.
    for (int n = 0;; ++n) {
        bytes = "sumvera " + std::to_string(n);
        if (testfiles::Md5Hex(bytes)[0] == '0')
            break;
    }
    const std::string path = m_dir / "zero";
    testfiles::WriteFile(path, bytes);
    const std::string result = Digest(path);
    EXPECT_EQ(result, testfiles::Md5Hex(bytes));
    // The result is sixteen bytes written as two hex digits each.
    EXPECT_EQ(result.size(), 32u);
    EXPECT_EQ(result[0], '0');
}

TEST_P(FileDigest, PathsThatNameNoReadableFileGiveTheSystemText)
{
    testfiles::WriteFile(m_dir / "empty", "");
    mkdir((m_dir / "folder").c_str(), 0755);
    mkfifo((m_dir / "fifo").c_str(), 0644);
    struct Row
    {
        std::string path;
        std::string text;
    };
    // The first three texts are the system's errno wordings. "File is empty" and "Not a regular
    // file" are the engine's own texts.
    const Row rows[] = {
        {m_dir / "missing", "No such file or directory"},
        {m_dir / "no-folder/missing", "No such file or directory"},
        {m_dir / "folder", "Is a directory"},
        {m_dir / "empty", "File is empty"},
        {m_dir / "fifo", "Not a regular file"},
    };
    for (const Row &row : rows) {
        // On its own thread, so that a blocking open fails the test instead of hanging it.
        auto result = std::async(std::launch::async, [&] {
            CFileDigest digest;
            return digest.DigestFile(row.path);
        });
        // Thirty seconds is the limit; a thread still blocked after that counts as a failure.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready) << row.path;
        EXPECT_EQ(result.get(), row.text) << row.path;
    }
    // Failed paths must not leak descriptors, compared against the count taken in SetUp.
    EXPECT_EQ(testfiles::OpenDescriptorCount(), m_descriptors);
}

TEST_P(FileDigest, EmptyFileStopsAtTheMapping)
{
    testfiles::WriteFile(m_dir / "empty", "");
    sys::seam::StartTrace();
    // CloseFile follows the mapping call directly: no CloseMapping and no Crypt call appear, so
    // the engine keeps no mapping handle and never starts hashing.
    EXPECT_EQ(Digest(m_dir / "empty"), "File is empty");
    EXPECT_EQ(CallNames(),
              (std::vector<std::string>{"CreateFile", "GetFileSize", "CreateFileMapping", "CloseFile"}));
}

TEST_P(FileDigest, AnotherProgramMayReadAlongButNotWrite)
{
    const std::string path = m_dir / "shared";
    const std::string bytes = testfiles::PatternBytes(2 * G + 7);
    testfiles::WriteFile(path, bytes);
    {
        // A reader sharing the file is allowed, and the digest is the same as when it is alone.
        HeldFile reader(path, HeldFile::Read);
        ASSERT_TRUE(reader.Ready());
        EXPECT_EQ(Digest(path), testfiles::Md5Hex(bytes));
    }
    {
        HeldFile writer(path, HeldFile::Write);
        ASSERT_TRUE(writer.Ready());
        // A held writer makes the engine refuse to digest the file.
        EXPECT_EQ(Digest(path), kBeingWritten);
    }
    // Once the writer is gone the file digests again, so the refusal left no lasting state.
    EXPECT_EQ(Digest(path), testfiles::Md5Hex(bytes));
}

TEST_P(FileDigest, FileCutShortWhileReadGivesASystemTextNotACrash)
{
    const std::string path = m_dir / "cut";
    const std::string bytes = testfiles::PatternBytes(3 * G + 11);
    // The file is cut twice: to zero bytes, and to G + G / 2 = 98304 bytes, which ends halfway
    // through the second view.
    for (std::uint64_t cutTo : {std::uint64_t(0), std::uint64_t(G + G / 2)}) {
        testfiles::WriteFile(path, bytes);
        // Each round resets the seam, which clears the previous round's hook, so the mode is
        // applied again.
        sys::seam::Reset();
        sys::seam::SetReadAhead(GetParam());
        // Cut the file right after the second view was mapped, before it is hashed.
        sys::seam::OnCall(Call::MapViewOfFile, 2,
                          [&] { ASSERT_EQ(truncate(path.c_str(), off_t(cutTo)), 0); });
        sys::seam::StartTrace();
        EXPECT_EQ(Digest(path), kBeingWritten) << cutTo;
        const std::vector<std::string> calls = CallNames();
        // No hash value is read, so a cut file never yields a digest.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CryptGetHashParam"), 0) << cutTo;
        // Even after the failure, the file handle is still the last thing released.
        EXPECT_EQ(calls.back(), "CloseFile");
    }
}

TEST_P(FileDigest, FileWrittenWhileReadGivesTheSharingText)
{
    const std::string path = m_dir / "written";
    const std::string bytes = testfiles::PatternBytes(3 * G);
    testfiles::WriteFile(path, bytes);
    // The time stamps are aged before the hook runs, so the rewrite must move them.
    AgeTimeStamps(path);
    // The same byte written again still counts: its time stamps move.
    sys::seam::OnCall(Call::MapViewOfFile, 1,
                      [&] { testfiles::WriteAt(path, 2 * G, bytes.substr(2 * G, 1)); });
    sys::seam::StartTrace();
    EXPECT_EQ(Digest(path), kBeingWritten);
    const std::vector<std::string> calls = CallNames();
    // The last six calls show the file check running after the final unmap, then everything being
    // released.
    const std::vector<std::string> tail(calls.end() - 6, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"UnmapViewOfFile", "CheckFileUnchanged", "CryptDestroyHash",
                                              "CryptReleaseContext", "CloseMapping", "CloseFile"}));
}

TEST_P(FileDigest, EachFailingStepGivesItsTextAndReleasesInOrderOnlyWhatItGot)
{
    const std::string path = m_dir / "two-views";
    // G + 1 bytes makes two views: a full one of G bytes and one of a single byte.
    const std::string bytes = testfiles::PatternBytes(G + 1);
    testfiles::WriteFile(path, bytes);
    const std::vector<std::string> opened = {"CreateFile", "GetFileSize", "CreateFileMapping"};
    const std::vector<std::string> hashing = {"CryptAcquireContext", "CryptCreateHash"};
    const std::vector<std::string> view = {"MapViewOfFile", "CryptHashData", "UnmapViewOfFile"};
    const std::vector<std::string> release = {"CryptDestroyHash", "CryptReleaseContext", "CloseMapping",
                                              "CloseFile"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Row
    {
        const char *name;
        Call failing;
        unsigned nth;
        int errnum;
        std::string text;
        std::vector<std::string> calls;
    };
    // The first row sets nth to 0, so no call fails and the full sequence is shown. In the later
    // rows the calls stop at the failing step, and only what was acquired is released. For
    // example, when the second view fails, the first view is complete and nothing follows the
    // failed MapViewOfFile but the release. CheckFileUnchanged and CryptGetHashParam only happen
    // once every view has been hashed.
    const Row rows[] = {
        {"none fails", Call::CheckFileUnchanged, 0, 0, testfiles::Md5Hex(bytes),
         join({opened, hashing, view, view, {"CheckFileUnchanged", "CryptGetHashParam"}, release})},
        {"open", Call::CreateFile, 1, EMFILE, "Too many open files", {"CreateFile"}},
        {"mapping", Call::CreateFileMapping, 1, ENOMEM, "Cannot allocate memory",
         join({opened, {"CloseFile"}})},
        {"context", Call::CryptAcquireContext, 1, 0, res::LoadString(IDS_ACQUIRE_CONTEXT_ERROR),
         join({opened, {"CryptAcquireContext", "CloseMapping", "CloseFile"}})},
        {"hash", Call::CryptCreateHash, 1, 0, res::LoadString(IDS_CREATE_HASH_ERROR),
         join({opened, hashing, {"CryptReleaseContext", "CloseMapping", "CloseFile"}})},
        {"second view", Call::MapViewOfFile, 2, EIO, "Input/output error",
         join({opened, hashing, view, {"MapViewOfFile"}, release})},
        {"hashing the second view", Call::CryptHashData, 2, 0, res::LoadString(IDS_HASH_DATA_ERROR),
         join({opened, hashing, view, view, release})},
        {"hash value", Call::CryptGetHashParam, 1, 0, res::LoadString(IDS_GET_HASH_PARAM_ERROR),
         join({opened, hashing, view, view, {"CheckFileUnchanged", "CryptGetHashParam"}, release})},
    };
    for (const Row &row : rows) {
        sys::seam::Reset();
        sys::seam::SetReadAhead(GetParam());
        // A zero nth means that no call fails.
        if (row.nth)
            sys::seam::FailCall(row.failing, row.nth, row.errnum);
        sys::seam::StartTrace();
        EXPECT_EQ(Digest(path), row.text) << row.name;
        EXPECT_EQ(CallNames(), row.calls) << row.name;
    }
    // The four engine texts are plain English, no line break, no full stop.
    for (unsigned id :
         {IDS_ACQUIRE_CONTEXT_ERROR, IDS_CREATE_HASH_ERROR, IDS_HASH_DATA_ERROR, IDS_GET_HASH_PARAM_ERROR})
        EXPECT_EQ(res::LoadString(id).find_first_of(".\r\n"), std::string::npos);
}

TEST_P(FileDigest, AnObjectServesOneOperationAtATimeWholly)
{
    const std::string path = m_dir / "f";
    testfiles::WriteFile(path, "abc");
    CFileDigest digest;
    // A fresh object holds an empty result.
    EXPECT_EQ(digest.GetResult(), "");
    // One object is reused for every call: each result replaces the last, including after an
    // error.
    EXPECT_EQ(digest.DigestFile(m_dir / "missing"), "No such file or directory");
    EXPECT_EQ(digest.DigestFile(path), "900150983cd24fb0d6963f7d28e17f72");
    std::string text = "a";
    digest.DigestText(text);
    EXPECT_EQ(digest.GetResult(), "0cc175b9c0f1b6a831c399e269772661");
}

// Each file test runs in three modes, named by ParamName.
INSTANTIATE_TEST_SUITE_P(ReadAhead, FileDigest,
                         ::testing::Values(ReadAhead::Never, ReadAhead::Always, ReadAhead::Auto), ParamName);
