// The pre-check: one exclusive test open, its four messages and the calculating notice.
#include "DialogFixture.h"

#include "res/StringTable.h"
#include "tests/platform/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether this process still has the file open.
bool HeldOpenHere(const std::string &path)
{
    // Each entry under /proc/self/fd is a link from one of this process's descriptors to the file
    // it refers to, so a link whose target equals the path means the file is still open here.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == QString::fromStdString(path))
            return true;
    // When the folder cannot be listed, the list is empty and the answer is false.
    return false;
}

} // namespace

TEST_F(DialogTest, PreCheckWordsEachFailedOpen)
{
    const std::string file = MakeFile("plain.txt", "x");
    struct Row
    {
        const char *what;
        std::string path;
        unsigned text;
    };
    // A missing name in an existing folder is expected to give the not-found text. A missing
    // folder, a file used as a folder and a 300-character name each give the bad-path text. The
    // folder itself gives access denied.
    const Row rows[] = {
        {"missing file in an existing folder", dir.filePath("missing.txt").toStdString(), IDS_NOT_FOUND},
        {"missing folder", dir.filePath("no-folder/file.txt").toStdString(), IDS_BAD_PATH},
        {"a file used as a folder", file + "/child", IDS_BAD_PATH},
        {"a name too long", dir.filePath(QString(300, QLatin1Char('n'))).toStdString(), IDS_BAD_PATH},
        {"a folder", dir.path().toStdString(), IDS_ACCESS_DENIED},
    };
    for (const Row &row : rows) {
        dlg->SetDlgItemText(IDC_PATH, row.path);
        // The marker shows that the message really replaced the box's text, rather than being left
        // over from the row before.
        dlg->SetDlgItemText(IDC_MD5, "before");
        EXPECT_EQ(dlg->CheckFile(), 0) << row.what;
        EXPECT_EQ(ResultText(), res::LoadString(row.text)) << row.what;
    }
}

TEST_F(DialogTest, PreCheckOfADeniedFileSaysAccessDenied)
{
    // Root is not held back by permission bits, so the open would succeed and no denial could be
    // seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may open any file";
    const std::string file = MakeFile("secret.txt", "x");
    // Clearing every permission bit leaves even the owner unable to open the file.
    QFile::setPermissions(QString::fromStdString(file), QFileDevice::Permissions());
    dlg->SetDlgItemText(IDC_PATH, file);
    EXPECT_EQ(dlg->CheckFile(), 0);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_ACCESS_DENIED));
}

TEST_F(DialogTest, PreCheckOfAFileAnotherProcessHoldsSaysInUseAndStartsNothing)
{
    const std::string file = MakeFile("held.txt", "held");
    // The shell opens the file on descriptor 3 and then execs sleep, which keeps that descriptor.
    // The echoed line marks that the open has happened.
    QProcess holder;
    // Holds the file open for reading only, as long as it lives.
    holder.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo ready; exec sleep 120"),
                  QStringLiteral("sh"), QString::fromStdString(file)});
    ASSERT_TRUE(holder.waitForStarted(30000));
    // Waiting for that line keeps the pre-check from running before the holder has the file open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, 30000));

    Type(file);
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_IN_USE));
    EXPECT_FALSE(dlg->IsCalculating());
    EXPECT_TRUE(Browse()->isEnabled());
    EXPECT_TRUE(Calculate()->isEnabled());

    // Killing the holder closes its descriptor, so the same Return now leads to a full digest.
    holder.kill();
    holder.waitForFinished(30000);
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5("held"); }, 30000)) << "free again";
}

TEST_F(DialogTest, PreCheckOfAFileUnderAnotherProgramsLeaseSaysInUse)
{
    // The test open does not wait for the lease's break: it "would block".
    const std::string file = MakeFile("leased.txt", "leased");
    {
        // The holder and its lease last only for this block. After it, the same path passes the
        // check.
        testfiles::ChildHolder holder(file, testfiles::ChildHolder::WriteLease);
        ASSERT_TRUE(holder.Ready());
        dlg->SetDlgItemText(IDC_PATH, file);
        dlg->SetDlgItemText(IDC_MD5, "before");
        EXPECT_EQ(dlg->CheckFile(), 0);
        EXPECT_EQ(ResultText(), res::LoadString(IDS_IN_USE));
    }
    EXPECT_EQ(dlg->CheckFile(), 1) << "free again";
}

TEST_F(DialogTest, PreCheckFailureOutsideTheFourCausesEmptiesTheBox)
{
    const std::string file = MakeFile("plain.txt", "x");
    dlg->SetDlgItemText(IDC_PATH, file);
    // The same file passes while descriptors are to be had. (This also lets the
    // sanitizer build learn the file object's type while it can still check it:
    // its check needs a descriptor of its own.)
    ASSERT_EQ(dlg->CheckFile(), 1);
    dlg->SetDlgItemText(IDC_MD5, "before");

    // No descriptor left to open it with: too many open files.
    rlimit saved{};
    // The limit is saved so it can be restored right after the check.
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> filler;
    // Descriptors are taken until open fails, leaving none for the pre-check.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    const int result = dlg->CheckFile();
    // The descriptors are freed and the limit restored before any expectation is checked, so the
    // rest of the run has descriptors again.
    for (int fd : filler)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(result, 0);
    // A failure that is none of the four worded causes leaves the box empty instead of keeping
    // "before".
    EXPECT_EQ(ResultText(), "");
}

TEST_F(DialogTest, PreCheckOfAnEmptyPathReturnsZeroAndWritesNothing)
{
    // With no path set, the marker must survive the check.
    dlg->SetDlgItemText(IDC_MD5, "untouched");
    EXPECT_EQ(dlg->CheckFile(), 0);
    EXPECT_EQ(ResultText(), "untouched");
}

TEST_F(DialogTest, PreCheckNoticeOnlyAboveFiftyMebibytes)
{
    struct Row
    {
        qint64 size;
        bool notice;
    };
    // 52428800 is 50 × 1024 × 1024. A file of exactly that size keeps the box as it was, while one
    // byte more brings the calculating notice.
    const Row rows[] = {{0, false}, {1, false}, {52428800, false}, {52428801, true}};
    for (const Row &row : rows) {
        const std::string file = MakeSparseFile(QStringLiteral("size-%1.bin").arg(row.size), row.size);
        dlg->SetDlgItemText(IDC_PATH, file);
        dlg->SetDlgItemText(IDC_MD5, "before");
        EXPECT_EQ(dlg->CheckFile(), 1) << row.size;
        EXPECT_EQ(ResultText(), row.notice ? res::LoadString(IDS_CALCULATING) : "before") << row.size;
        // Whether or not the notice is shown, the test open must already be closed.
        EXPECT_FALSE(HeldOpenHere(file)) << "the test open is closed";
    }
}

TEST_F(DialogTest, FilesOfFourGibibytesAndMoreGetTheNoticeAndAreDigested)
{
    // (4 << 30) + 1 is 4294967297 bytes, one more than a 32-bit count can reach.
    const std::string file = MakeSparseFile("huge.bin", (qint64(4) << 30) + 1);
    Type(file);
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_CALCULATING));
    EXPECT_TRUE(dlg->IsCalculating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == "f18c798ff5d450dfe4d3acdc12b621ff"; }, 240000))
        << ResultText();
}
