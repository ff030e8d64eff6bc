#include "platform/sys/FileMapping.h"
#include "platform/sys/LastError.h"
#include "platform/sys/TestSeam.h"
#include "tests/platform/TestFiles.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using sys::seam::ReadAhead;
using testfiles::HeldFile;

namespace {

constexpr std::size_t G = 65536;

class FileMapping : public ::testing::TestWithParam<ReadAhead>
{
  protected:
    void SetUp() override
    {
        sys::seam::Reset();
        sys::seam::SetReadAhead(GetParam());
        m_descriptors = testfiles::OpenDescriptorCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(testfiles::OpenDescriptorCount(), m_descriptors) << "a descriptor was left open";
        sys::seam::Reset();
    }

    testfiles::TempDir m_dir;
    int m_descriptors = 0;
};

const void *Map(sys::MappingObject *mapping, std::uint64_t offset, std::size_t bytes)
{
    return sys::MapViewOfFile(mapping, std::uint32_t(offset >> 32), std::uint32_t(offset), bytes);
}

std::string ParamName(const ::testing::TestParamInfo<ReadAhead> &info)
{
    return info.param == ReadAhead::Always ? "MappedAhead" : "MappedPlainly";
}

} // namespace

TEST_P(FileMapping, ViewsShowTheFileBytesAndGoAwayWithTheirHandles)
{
    const std::string path = m_dir / "f";
    const std::string bytes = testfiles::PatternBytes(3 * G + 5);
    testfiles::WriteFile(path, bytes);

    sys::SystemInfo info;
    sys::GetSystemInfo(&info);
    EXPECT_EQ(info.dwAllocationGranularity, G);

    sys::FileObject *file = sys::CreateFileA(path);
    ASSERT_NE(file, nullptr) << sys::LastErrorText();
    std::uint32_t high = 99;
    EXPECT_EQ(sys::GetFileSize(file, &high), bytes.size());
    EXPECT_EQ(high, 0u);
    sys::MappingObject *mapping = sys::CreateFileMappingA(file);
    ASSERT_NE(mapping, nullptr) << sys::LastErrorText();
    for (std::uint64_t offset = 0; offset < bytes.size(); offset += G) {
        const std::size_t n = std::min<std::size_t>(G, bytes.size() - offset);
        const void *view = Map(mapping, offset, n);
        ASSERT_NE(view, nullptr) << offset << ": " << sys::LastErrorText();
        EXPECT_EQ(std::memcmp(view, bytes.data() + offset, n), 0) << offset;
        EXPECT_TRUE(sys::UnmapViewOfFile(view));
    }
    EXPECT_TRUE(sys::CheckFileUnchanged(file));
    sys::CloseHandle(mapping);
    sys::CloseHandle(file);
    EXPECT_FALSE(testfiles::MappedInThisProcess(path));
}

TEST_P(FileMapping, MisplacedViewsAreRefused)
{
    const std::string path = m_dir / "f";
    testfiles::WriteFile(path, testfiles::PatternBytes(2 * G));
    sys::FileObject *file = sys::CreateFileA(path);
    ASSERT_NE(file, nullptr);
    sys::MappingObject *mapping = sys::CreateFileMappingA(file);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(Map(mapping, 4096, 4096), nullptr);
    EXPECT_EQ(sys::GetLastError(), sys::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Map(mapping, G, G + 1), nullptr);
    EXPECT_EQ(Map(mapping, 2 * G, 1), nullptr);
    // Out of order is still served, only not from the read-ahead.
    const void *last = Map(mapping, G, G);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(sys::UnmapViewOfFile(last));
    const void *first = Map(mapping, 0, G);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(sys::UnmapViewOfFile(first));
    EXPECT_FALSE(sys::UnmapViewOfFile(first));
    sys::CloseHandle(mapping);
    sys::CloseHandle(file);
}

TEST_P(FileMapping, EmptyFileCannotBeMapped)
{
    const std::string path = m_dir / "empty";
    testfiles::WriteFile(path, "");
    sys::FileObject *file = sys::CreateFileA(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(sys::CreateFileMappingA(file), nullptr);
    EXPECT_EQ(sys::GetLastError(), sys::ERROR_FILE_INVALID);
    EXPECT_EQ(sys::LastErrorText(), "File is empty");
    sys::CloseHandle(file);
}

TEST_P(FileMapping, OpenRefusesWhatIsNotARegularFileWithoutBlocking)
{
    mkfifo((m_dir / "fifo").c_str(), 0644);
    mkdir((m_dir / "folder").c_str(), 0755);
    struct Row
    {
        std::string path;
        unsigned long code;
        const char *text;
    };
    const Row rows[] = {
        {m_dir / "fifo", sys::ERROR_ACCESS_DENIED, "Not a regular file"},
        {"/dev/null", sys::ERROR_ACCESS_DENIED, "Not a regular file"},
        {m_dir / "folder", sys::ERROR_ACCESS_DENIED, "Is a directory"},
        {m_dir / "missing", sys::ERROR_FILE_NOT_FOUND, "No such file or directory"},
        {m_dir / "missing/x", sys::ERROR_PATH_NOT_FOUND, "No such file or directory"},
    };
    for (const Row &row : rows) {
        auto opened = std::async(std::launch::async, [&] {
            sys::FileObject *file = sys::CreateFileA(row.path);
            return std::make_pair(file, std::make_pair(sys::GetLastError(), sys::LastErrorText()));
        });
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(30)), std::future_status::ready) << row.path;
        const auto result = opened.get();
        EXPECT_EQ(result.first, nullptr) << row.path;
        EXPECT_EQ(result.second.first, row.code) << row.path;
        EXPECT_EQ(result.second.second, row.text) << row.path;
    }
}

TEST_P(FileMapping, OpenAllowsOtherReadersButNotWriters)
{
    const std::string path = m_dir / "f";
    testfiles::WriteFile(path, "contents");
    for (bool procScan : {false, true}) {
        sys::seam::SetLeasesRefused(procScan);
        {
            HeldFile reader(path, HeldFile::Read);
            ASSERT_TRUE(reader.Ready());
            sys::FileObject *file = sys::CreateFileA(path);
            EXPECT_NE(file, nullptr) << procScan;
            sys::CloseHandle(file);
        }
        for (HeldFile::Mode mode : {HeldFile::Write, HeldFile::ReadWrite}) {
            HeldFile writer(path, mode);
            ASSERT_TRUE(writer.Ready());
            EXPECT_EQ(sys::CreateFileA(path), nullptr) << procScan;
            EXPECT_EQ(sys::GetLastError(), sys::ERROR_SHARING_VIOLATION) << procScan;
            EXPECT_EQ(sys::LastErrorText(), "File is being written by another program");
        }
    }
}

TEST_P(FileMapping, OpenRefusesAFileUnderAnotherProgramsLease)
{
    const std::string path = m_dir / "leased";
    testfiles::WriteFile(path, "contents");
    for (bool procScan : {false, true}) {
        sys::seam::SetLeasesRefused(procScan);
        testfiles::ChildHolder holder(path, testfiles::ChildHolder::WriteLease);
        ASSERT_TRUE(holder.Ready());
        EXPECT_EQ(sys::CreateFileA(path), nullptr) << procScan;
        EXPECT_EQ(sys::GetLastError(), sys::ERROR_SHARING_VIOLATION) << procScan;
        EXPECT_EQ(sys::LastErrorText(), "File is being written by another program") << procScan;
    }
}

TEST_P(FileMapping, OpenSeesAWriterThatKeptOnlyAMapping)
{
    // Another user where we can be root, ourselves otherwise.
    const std::string path = m_dir / "mapped";
    testfiles::WriteFile(path, std::string(8192, 'm'));
    chmod(path.c_str(), 0666);
    for (bool procScan : {false, true}) {
        sys::seam::SetLeasesRefused(procScan);
        {
            testfiles::ChildHolder reader(path, testfiles::ChildHolder::ReadMapping, geteuid() == 0);
            ASSERT_TRUE(reader.Ready());
            sys::FileObject *file = sys::CreateFileA(path);
            EXPECT_NE(file, nullptr) << procScan << ": a reader is no writer";
            sys::CloseHandle(file);
        }
        testfiles::ChildHolder writer(path, testfiles::ChildHolder::WritableMapping, geteuid() == 0);
        ASSERT_TRUE(writer.Ready());
        EXPECT_EQ(sys::CreateFileA(path), nullptr) << procScan;
        EXPECT_EQ(sys::GetLastError(), sys::ERROR_SHARING_VIOLATION) << procScan;
    }
}

TEST_P(FileMapping, WriteAfterTheOpenIsSeen)
{
    const std::string path = m_dir / "f";
    testfiles::WriteFile(path, "contents");
    // An old time stamp, so that the write changes it whatever the clock's grain.
    const timespec old[2] = {{1000000, 0}, {1000000, 0}};
    utimensat(AT_FDCWD, path.c_str(), old, 0);
    sys::FileObject *file = sys::CreateFileA(path);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(sys::CheckFileUnchanged(file));
    testfiles::WriteAt(path, 0, "C");
    EXPECT_FALSE(sys::CheckFileUnchanged(file));
    EXPECT_EQ(sys::GetLastError(), sys::ERROR_SHARING_VIOLATION);
    sys::CloseHandle(file);
}

TEST_P(FileMapping, ReadingAViewOfAFileCutShortIsAnErrorNotACrash)
{
    const std::string path = m_dir / "f";
    testfiles::WriteFile(path, testfiles::PatternBytes(3 * G));
    sys::FileObject *file = sys::CreateFileA(path);
    ASSERT_NE(file, nullptr);
    sys::MappingObject *mapping = sys::CreateFileMappingA(file);
    ASSERT_NE(mapping, nullptr);
    const void *view = Map(mapping, G, G);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    unsigned sum = 0;
    const bool read = sys::GuardViewReads([&] {
        for (std::size_t i = 0; i < G; ++i)
            sum += static_cast<const volatile unsigned char *>(view)[i];
    });
    EXPECT_FALSE(read);
    EXPECT_EQ(sys::GetLastError(), sys::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(sys::LastErrorText(), "File is being written by another program");
    EXPECT_TRUE(sys::UnmapViewOfFile(view));
    sys::CloseHandle(mapping);
    sys::CloseHandle(file);
}

TEST(ViewGuard, FaultOutsideAGuardStillEndsTheProcess)
{
    testfiles::TempDir dir;
    const std::string path = dir / "f";
    testfiles::WriteFile(path, testfiles::PatternBytes(G));
    auto readCutShortView = [&] {
        // Install the guard's handler first, as the engine would have.
        sys::GuardViewReads([] {});
        sys::FileObject *file = sys::CreateFileA(path);
        sys::MappingObject *mapping = sys::CreateFileMappingA(file);
        const void *view = Map(mapping, 0, G);
        if (truncate(path.c_str(), 0) == 0)
            std::printf("%d\n", static_cast<const volatile char *>(view)[100]);
    };
    // SIGBUS, or the report and abort of a sanitizer that had the signal first.
    auto died = [](int status) {
        return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
    };
    EXPECT_EXIT(readCutShortView(), died, "");
}

INSTANTIATE_TEST_SUITE_P(ReadAheadOnAndOff, FileMapping,
                         ::testing::Values(ReadAhead::Never, ReadAhead::Always), ParamName);

// The read-ahead keeps a fixed window of views, whatever the file's size, and a
// view it could not read fails when asked for, not earlier.
TEST(ReadAheadWindow, MemoryStaysWithinTheWindowAndFailuresWaitForTheirView)
{
    sys::seam::Reset();
    sys::seam::SetReadAhead(ReadAhead::Always);
    testfiles::TempDir dir;
    const std::string path = dir / "f";
    const std::uint64_t views = 200;
    testfiles::MakeSparseFile(path, views * G);
    for (std::uint64_t i = 0; i < views; ++i)
        testfiles::WriteAt(path, i * G + (i % 7) * 4096, std::string(8, char(i)));

    sys::FileObject *file = sys::CreateFileA(path);
    ASSERT_NE(file, nullptr);
    sys::MappingObject *mapping = sys::CreateFileMappingA(file);
    ASSERT_NE(mapping, nullptr);
    const std::uint64_t keep = 120; // the file is cut here after the first view
    std::uint64_t mostMapped = 0;
    for (std::uint64_t i = 0; i < views; ++i) {
        const void *view = Map(mapping, i * G, G);
        if (i == 0) {
            ASSERT_EQ(truncate(path.c_str(), off_t(keep * G)), 0);
        }
        if (i >= keep) {
            EXPECT_EQ(view, nullptr) << i;
            EXPECT_EQ(sys::GetLastError(), sys::ERROR_SHARING_VIOLATION);
            break;
        }
        ASSERT_NE(view, nullptr) << i << ": " << sys::LastErrorText();
        const bool read = sys::GuardViewReads(
            [&] { EXPECT_EQ(static_cast<const char *>(view)[(i % 7) * 4096], char(i)) << i; });
        EXPECT_TRUE(read) << i;
        mostMapped = std::max(mostMapped, testfiles::MappedBytes(path));
        EXPECT_TRUE(sys::UnmapViewOfFile(view));
    }
    EXPECT_GT(mostMapped, 0u);
    EXPECT_LE(mostMapped, 64 * G);
    sys::CloseHandle(mapping);
    sys::CloseHandle(file);
    EXPECT_FALSE(testfiles::MappedInThisProcess(path));
    sys::seam::Reset();
}
