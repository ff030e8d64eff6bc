#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "platform/sys/TestSeam.h"
#include "tests/platform/TestFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testfiles::HeldFile;
using testfiles::OpenDescriptorCount;

namespace {

class FileOpen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sys::seam::Reset();
        m_descriptors = OpenDescriptorCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(OpenDescriptorCount(), m_descriptors) << "a descriptor was left open";
        sys::seam::Reset();
    }

    // Opens as the pre-check does and returns the record.
    CFileException OpenForTest(const std::string &path, bool expectOpen)
    {
        CFileException e;
        CFile file;
        EXPECT_EQ(file.Open(path, CFile::modeRead | CFile::shareCompat | CFile::typeBinary, &e), expectOpen)
            << path;
        return e;
    }

    testfiles::TempDir m_dir;
    int m_descriptors = 0;
};

} // namespace

TEST_F(FileOpen, OpensAFileNoOneElseHasAndReportsItsLength)
{
    testfiles::WriteFile(m_dir / "five", "12345");
    CFileException e;
    CFile file;
    ASSERT_TRUE(file.Open(m_dir / "five", CFile::typeBinary, &e));
    EXPECT_EQ(e.m_cause, CFileException::none);
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors + 1);
    file.Close();
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(FileOpen, LengthIsSixtyFourBitsWide)
{
    const std::uint64_t size = (std::uint64_t(5) << 30) + 3;
    testfiles::MakeSparseFile(m_dir / "sparse", size);
    CFile file;
    ASSERT_TRUE(file.Open(m_dir / "sparse", CFile::typeBinary, nullptr));
    EXPECT_EQ(file.GetLength(), size);
}

TEST_F(FileOpen, DestructorCloses)
{
    testfiles::WriteFile(m_dir / "f", "x");
    {
        CFile file;
        ASSERT_TRUE(file.Open(m_dir / "f", CFile::typeBinary, nullptr));
    }
    EXPECT_EQ(OpenDescriptorCount(), m_descriptors);
}

TEST_F(FileOpen, FailuresGiveTheirWindowsCodeAndCause)
{
    testfiles::WriteFile(m_dir / "file", "x");
    mkdir((m_dir / "folder").c_str(), 0755);
    mkfifo((m_dir / "fifo").c_str(), 0644);
    symlink((m_dir / "loop2").c_str(), (m_dir / "loop1").c_str());
    symlink((m_dir / "loop1").c_str(), (m_dir / "loop2").c_str());
    struct Row
    {
        const char *name;
        std::string path;
        long code;
        int cause;
    };
    const Row rows[] = {
        {"missing file in an existing folder", m_dir / "missing", 2, CFileException::fileNotFound},
        {"missing folder", m_dir / "no-such-folder/file", 3, CFileException::badPath},
        {"a file used as a folder", m_dir / "file/inside", 3, CFileException::badPath},
        {"name too long", m_dir / std::string(300, 'n'), 3, CFileException::badPath},
        {"symbolic link loop", m_dir / "loop1", 3, CFileException::badPath},
        {"character no name may hold", m_dir / std::string("a\0b", 3), 123, CFileException::badPath},
        {"empty path", "", 3, CFileException::badPath},
        {"folder", m_dir / "folder", 5, CFileException::accessDenied},
        {"FIFO, refused without opening it", m_dir / "fifo", 5, CFileException::accessDenied},
    };
    for (const Row &row : rows) {
        const CFileException e = OpenForTest(row.path, false);
        EXPECT_EQ(e.m_lOsError, row.code) << row.name;
        EXPECT_EQ(e.m_cause, row.cause) << row.name;
        EXPECT_EQ(e.m_strFileName, row.path) << row.name;
        EXPECT_EQ(OpenDescriptorCount(), m_descriptors) << row.name;
    }
}

namespace {
int OpenAndReturnCause(void *path)
{
    CFileException e;
    CFile file;
    file.Open(*static_cast<std::string *>(path), CFile::typeBinary, &e);
    return e.m_cause;
}
} // namespace

TEST_F(FileOpen, UnreadableFileIsAccessDenied)
{
    std::string path = m_dir / "secret";
    testfiles::WriteFile(path, "x");
    chmod(path.c_str(), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(OpenForTest(path, false).m_cause, CFileException::accessDenied);
        return;
    }
    // Root reads everything: ask as a user without those rights.
    const int cause = testfiles::RunAsNobody(OpenAndReturnCause, &path);
    if (cause < 0)
        GTEST_SKIP() << "cannot run a child as the user nobody";
    EXPECT_EQ(cause, CFileException::accessDenied);
}

TEST_F(FileOpen, FileOfAnotherOwnerOpensWhenTheKernelRefusesTheLease)
{
    // Not the owner: the kernel refuses the lease, and the open must not take
    // that for a file in use.
    std::string path = m_dir / "not-mine";
    testfiles::WriteFile(path, "x");
    chmod(path.c_str(), 0644);
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file of another owner; run as root";
    const int cause = testfiles::RunAsNobody(OpenAndReturnCause, &path);
    if (cause < 0)
        GTEST_SKIP() << "cannot run a child as the user nobody";
    EXPECT_EQ(cause, CFileException::none);
}

class FileInUse : public FileOpen, public ::testing::WithParamInterface<bool>
{
  protected:
    void SetUp() override
    {
        FileOpen::SetUp();
        sys::seam::SetLeasesRefused(GetParam());
    }
};

TEST_P(FileInUse, AnotherProcessHoldingTheFileInAnyModeIsASharingViolation)
{
    const std::string path = m_dir / "held";
    testfiles::WriteFile(path, "held");
    for (HeldFile::Mode mode : {HeldFile::Read, HeldFile::Write, HeldFile::ReadWrite}) {
        {
            HeldFile holder(path, mode);
            ASSERT_TRUE(holder.Ready());
            const CFileException e = OpenForTest(path, false);
            EXPECT_EQ(e.m_lOsError, 32) << mode;
            EXPECT_EQ(e.m_cause, CFileException::sharingViolation) << mode;
        }
        // Once the holder is gone the file is free again.
        EXPECT_EQ(OpenForTest(path, true).m_cause, CFileException::none) << mode;
    }
}

TEST_P(FileInUse, AnotherDescriptorInThisProcessCountsButTheOpenItselfDoesNot)
{
    const std::string path = m_dir / "mine";
    testfiles::WriteFile(path, "x");
    EXPECT_EQ(OpenForTest(path, true).m_cause, CFileException::none);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(OpenForTest(path, false).m_cause, CFileException::sharingViolation);
    close(fd);
}

TEST_P(FileInUse, AFileUnderAnotherProgramsLeaseIsASharingViolation)
{
    // The open does not wait for the lease's break: it "would block".
    const std::string path = m_dir / "leased";
    testfiles::WriteFile(path, "leased");
    {
        testfiles::ChildHolder holder(path, testfiles::ChildHolder::WriteLease);
        ASSERT_TRUE(holder.Ready());
        const CFileException e = OpenForTest(path, false);
        EXPECT_EQ(e.m_lOsError, 32);
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    }
    EXPECT_EQ(OpenForTest(path, true).m_cause, CFileException::none);
}

TEST_P(FileInUse, AMappingWhoseDescriptorWasClosedStillHoldsTheFile)
{
    // Another user where we can be root, ourselves otherwise.
    const std::string path = m_dir / "mapped";
    testfiles::WriteFile(path, std::string(8192, 'm'));
    chmod(path.c_str(), 0666);
    // Every mapping counts, a private one too: the kernel, asked for the lease,
    // counts the file as open by whoever maps it, and the scan agrees.
    for (auto kind : {testfiles::ChildHolder::ReadMapping, testfiles::ChildHolder::WritableMapping,
                      testfiles::ChildHolder::PrivateWritableMapping}) {
        {
            testfiles::ChildHolder holder(path, kind, geteuid() == 0);
            ASSERT_TRUE(holder.Ready()) << kind;
            const CFileException e = OpenForTest(path, false);
            EXPECT_EQ(e.m_lOsError, 32) << kind;
            EXPECT_EQ(e.m_cause, CFileException::sharingViolation) << kind;
        }
        EXPECT_EQ(OpenForTest(path, true).m_cause, CFileException::none) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(LeaseAndProcScan, FileInUse, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "ProcScan" : "Lease"; });

TEST_F(FileOpen, TheTestHoldsNoLeaseAfterwards)
{
    // A lease still held would make the writer's open wait for its break and
    // signal this process.
    const std::string path = m_dir / "f";
    testfiles::WriteFile(path, "x");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::typeBinary, nullptr));
    HeldFile writer(path, HeldFile::Write);
    EXPECT_TRUE(writer.Ready());
}
