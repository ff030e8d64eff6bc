// What another program does to the file while the engine reads it: metadata
// changes keep the digest, content changes void it, whether the kernel granted
// the read lease or the /proc scan and write watch stand in for it.
#include "digest/FileDigest.h"
#include "platform/sys/TestSeam.h"
#include "tests/platform/TestFiles.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

using sys::seam::Call;
using sys::seam::ReadAhead;
using testfiles::ChildHolder;

namespace {

constexpr std::size_t G = 65536;
const char *const kBeingWritten = "File is being written by another program";
const timespec kOld = {1000000, 0};
constexpr int kUnsupported = 77;

// What the child that changes the file gets: only system calls run there.
struct Target
{
    std::string file, link, other;
    std::string bytes;
};

int Chmod(void *t)
{
    return chmod(static_cast<Target *>(t)->file.c_str(), 0640) == 0 ? 0 : 1;
}
int AddLink(void *t)
{
    return link(static_cast<Target *>(t)->file.c_str(), static_cast<Target *>(t)->link.c_str()) == 0 ? 0 : 1;
}
int RemoveLink(void *t)
{
    return unlink(static_cast<Target *>(t)->link.c_str()) == 0 ? 0 : 1;
}
int SetAccessTime(void *t)
{
    const timespec times[2] = {{2000000, 0}, {0, UTIME_OMIT}};
    return utimensat(AT_FDCWD, static_cast<Target *>(t)->file.c_str(), times, 0) == 0 ? 0 : 1;
}
int SetAttribute(void *t)
{
    if (setxattr(static_cast<Target *>(t)->file.c_str(), "user.sumvera", "1", 1, 0) == 0)
        return 0;
    return errno == ENOTSUP ? kUnsupported : 1;
}
int RenameAway(void *t)
{
    return rename(static_cast<Target *>(t)->file.c_str(), static_cast<Target *>(t)->link.c_str()) == 0 ? 0
                                                                                                       : 1;
}
int RenameOtherOver(void *t)
{
    return rename(static_cast<Target *>(t)->other.c_str(), static_cast<Target *>(t)->file.c_str()) == 0 ? 0
                                                                                                        : 1;
}

int Truncate(void *t)
{
    return truncate(static_cast<Target *>(t)->file.c_str(), off_t(G + G / 2)) == 0 ? 0 : 1;
}
int Append(void *t)
{
    const int fd = open(static_cast<Target *>(t)->file.c_str(), O_WRONLY | O_APPEND);
    const bool ok = fd >= 0 && write(fd, "+", 1) == 1;
    close(fd);
    return ok ? 0 : 1;
}
// Writes the last view's first byte anew, then puts both time stamps back.
int WriteAndRestoreTimes(void *t)
{
    const Target &target = *static_cast<Target *>(t);
    const int fd = open(target.file.c_str(), O_WRONLY);
    const char byte = char(target.bytes[2 * G] ^ 0x5a);
    const timespec times[2] = {kOld, kOld};
    const bool ok = fd >= 0 && pwrite(fd, &byte, 1, off_t(2 * G)) == 1 && futimens(fd, times) == 0;
    close(fd);
    return ok ? 0 : 1;
}
// Empties the file and writes the very same bytes back, times put back too.
int RewriteSameAndRestoreTimes(void *t)
{
    const Target &target = *static_cast<Target *>(t);
    const int fd = open(target.file.c_str(), O_WRONLY | O_TRUNC);
    const timespec times[2] = {kOld, kOld};
    const bool ok = fd >= 0 &&
                    write(fd, target.bytes.data(), target.bytes.size()) == ssize_t(target.bytes.size()) &&
                    futimens(fd, times) == 0;
    close(fd);
    return ok ? 0 : 1;
}

int LeaseBreakSeconds()
{
    std::ifstream in("/proc/sys/fs/lease-break-time");
    int seconds = 45;
    in >> seconds;
    return seconds;
}

// Lease granted (false) or refused (true), and the read-ahead on or off.
class FileChange : public ::testing::TestWithParam<std::tuple<bool, ReadAhead>>
{
  protected:
    void SetUp() override
    {
        sys::seam::Reset();
        sys::seam::SetLeasesRefused(std::get<0>(GetParam()));
        sys::seam::SetReadAhead(std::get<1>(GetParam()));
        m_target.file = m_dir / "file";
        m_target.link = m_dir / "link";
        m_target.other = m_dir / "other";
        m_target.bytes = testfiles::PatternBytes(3 * G);
    }
    void TearDown() override { sys::seam::Reset(); }

    // A fresh file with old time stamps, so that a write moves them whatever
    // the grain of the file system's clock.
    void Prepare()
    {
        unlink(m_target.link.c_str());
        testfiles::WriteFile(m_target.file, m_target.bytes);
        testfiles::WriteFile(m_target.other, "another file");
        const timespec times[2] = {kOld, kOld};
        ASSERT_EQ(utimensat(AT_FDCWD, m_target.file.c_str(), times, 0), 0);
    }

    std::string Digest()
    {
        const int descriptors = testfiles::OpenDescriptorCount();
        CFileDigest digest;
        const std::string result = digest.DigestFile(m_target.file);
        EXPECT_EQ(testfiles::OpenDescriptorCount(), descriptors) << "a descriptor was left open";
        return result;
    }

    testfiles::TempDir m_dir;
    Target m_target;
};

} // namespace

TEST_P(FileChange, MetadataChangesKeepTheDigestContentChangesVoidIt)
{
    struct Row
    {
        const char *what;
        int (*change)(void *);
        bool keeps;
    };
    const Row rows[] = {
        {"mode changed", Chmod, true},
        {"hard link added", AddLink, true},
        {"hard link removed", RemoveLink, true},
        {"access time set", SetAccessTime, true},
        {"extended attribute written", SetAttribute, true},
        {"file renamed away", RenameAway, true},
        // The engine digests the file it opened; those bytes never changed.
        {"another file renamed over the path", RenameOtherOver, true},
        {"cut shorter", Truncate, false},
        {"appended to", Append, false},
        {"written, then both time stamps put back", WriteAndRestoreTimes, false},
        {"emptied and the same bytes written back, time stamps put back", RewriteSameAndRestoreTimes, false},
    };
    const int breakSeconds = LeaseBreakSeconds();
    for (const Row &row : rows) {
        Prepare();
        if (row.change == RemoveLink) {
            ASSERT_EQ(link(m_target.file.c_str(), m_target.link.c_str()), 0);
        }
        int changed = -1;
        double seconds = 0;
        // Another process changes the file once the first view is mapped.
        sys::seam::OnCall(Call::MapViewOfFile, 1, [&] {
            const auto start = std::chrono::steady_clock::now();
            changed = testfiles::RunInChild(row.change, &m_target);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        const std::string result = Digest();
        sys::seam::Reset();
        sys::seam::SetLeasesRefused(std::get<0>(GetParam()));
        sys::seam::SetReadAhead(std::get<1>(GetParam()));
        if (changed == kUnsupported)
            continue; // no extended attributes on this file system
        ASSERT_EQ(changed, 0) << row.what;
        EXPECT_EQ(result, row.keeps ? testfiles::Md5Hex(m_target.bytes) : kBeingWritten) << row.what;
        // A writer waits only until we give the lease back, never for the
        // kernel to take it from us.
        EXPECT_LT(seconds, breakSeconds / 2.0) << row.what;
    }
}

TEST_P(FileChange, AFileUnderAnotherProgramsLeaseIsNotDigested)
{
    Prepare();
    ChildHolder holder(m_target.file, ChildHolder::WriteLease);
    ASSERT_TRUE(holder.Ready());
    EXPECT_EQ(Digest(), kBeingWritten);
}

TEST_P(FileChange, AWriterSeenOnlyThroughItsMappingIsNotDigested)
{
    // The writer is another user where we can be root, ourselves otherwise.
    Prepare();
    ASSERT_EQ(chmod(m_target.file.c_str(), 0666), 0);
    const bool asNobody = geteuid() == 0;
    {
        ChildHolder reader(m_target.file, ChildHolder::ReadMapping, asNobody);
        ASSERT_TRUE(reader.Ready());
        EXPECT_EQ(Digest(), testfiles::Md5Hex(m_target.bytes)) << "a reader is no writer";
    }
    ChildHolder writer(m_target.file, ChildHolder::WritableMapping, asNobody);
    ASSERT_TRUE(writer.Ready());
    EXPECT_EQ(Digest(), kBeingWritten);
}

TEST_P(FileChange, AWriterThroughAMappingThatPutTheTimesBackIsSeen)
{
    // Writes through a mapping raise no write event, and the writer keeps its
    // mapping past the end of the digest: only its trace in /proc (or the
    // lease its open broke) gives it away.
    Prepare();
    // Only the owner may set the time stamps: the writer owns the file.
    const bool asNobody = geteuid() == 0;
    if (asNobody) {
        const passwd *nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(chown(m_target.file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    std::unique_ptr<ChildHolder> writer;
    sys::seam::OnCall(Call::MapViewOfFile, 1, [&] {
        writer =
            std::make_unique<ChildHolder>(m_target.file, ChildHolder::WritableMappingTimesPutBack, asNobody);
    });
    CFileDigest digest;
    EXPECT_EQ(digest.DigestFile(m_target.file), kBeingWritten);
    ASSERT_TRUE(writer && writer->Ready());
    struct stat st;
    ASSERT_EQ(stat(m_target.file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, kOld.tv_sec) << "the writer put the modification time back";
    EXPECT_EQ(st.st_size, off_t(m_target.bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(LeaseOrScan, FileChange,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(ReadAhead::Never, ReadAhead::Always)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "ProcScan" : "Lease") +
                                    (std::get<1>(info.param) == ReadAhead::Always ? "MappedAhead"
                                                                                  : "MappedPlainly");
                         });
