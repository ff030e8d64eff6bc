#include "platform/sys/FileException.h"
#include "platform/sys/LastError.h"
#include "tests/platform/TestFiles.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace sys;

TEST(LastError, ErrnoGivesTheCodeTheCausesAreReadFrom)
{
    struct Row
    {
        int errnum;
        unsigned long code;
        int cause;
    };
    const Row rows[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ENOTDIR, ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ENAMETOOLONG, ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ELOOP, ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {EACCES, ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {EPERM, ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {EISDIR, ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ENFILE, ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {EIO, ERROR_ERRNO_BASE | EIO, CFileException::genericException},
        {EAGAIN, ERROR_ERRNO_BASE | EAGAIN, CFileException::genericException},
        {EBUSY, ERROR_ERRNO_BASE | EBUSY, CFileException::genericException},
    };
    for (const Row &row : rows) {
        SetLastErrorFromErrno(row.errnum);
        EXPECT_EQ(GetLastError(), row.code) << std::strerror(row.errnum);
        EXPECT_EQ(GetLastErrno(), row.errnum);
        EXPECT_EQ(CFileException::OsErrorToException(long(GetLastError())), row.cause)
            << std::strerror(row.errnum);
    }
}

TEST(LastError, MissingFileDependsOnWhetherItsFolderExists)
{
    testfiles::TempDir dir;
    testfiles::WriteFile(dir / "file", "x");
    EXPECT_EQ(Win32ErrorForPath(ENOENT, dir / "missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Win32ErrorForPath(ENOENT, dir / "missing/"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Win32ErrorForPath(ENOENT, dir / "no-folder/missing"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Win32ErrorForPath(ENOENT, dir / "file/missing"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Win32ErrorForPath(ENOENT, "relative-missing-file"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Win32ErrorForPath(ENOENT, ""), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(Win32ErrorForPath(EACCES, dir / "file"), ERROR_ACCESS_DENIED);
}

TEST(LastError, SystemTextIsTheLibraryMessageUnchanged)
{
    SetLastErrorFromErrno(ENOENT);
    EXPECT_EQ(LastErrorText(), "No such file or directory");
    SetLastErrorFromErrno(EISDIR);
    EXPECT_EQ(LastErrorText(), "Is a directory");
    SetLastErrorFromErrno(EIO);
    EXPECT_EQ(LastErrorText(), std::strerror(EIO));
    EXPECT_EQ(LastErrorText().find('\n'), std::string::npos);
}

TEST(LastError, ConditionsWithoutErrnoHaveTextsOfTheirOwn)
{
    SetLastErrorFileEmpty();
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(LastErrorText(), "File is empty");
    SetLastErrorFileBeingWritten();
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(LastErrorText(), "File is being written by another program");
    SetLastErrorNotRegularFile();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(LastErrorText(), "Not a regular file");
    // A later errno error does not keep the earlier text.
    SetLastErrorFromErrno(EACCES);
    EXPECT_EQ(LastErrorText(), "Permission denied");
}

TEST(LastError, AnOpenThatWouldWaitForALeaseIsASharingViolation)
{
    SetLastErrorForOpen(EWOULDBLOCK, "/any/file");
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(CFileException::OsErrorToException(long(GetLastError())), CFileException::sharingViolation);
    EXPECT_EQ(LastErrorText(), "File is being written by another program");
    SetLastErrorForOpen(ENOENT, "/no-such-folder/file");
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

namespace {

// The locale taken from the environment, as the program takes it at start,
// given back afterwards.
class MessagesLocale
{
  public:
    explicit MessagesLocale(const char *name) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        setenv("LC_ALL", name, 1);
        m_taken = std::setlocale(LC_ALL, "") != nullptr;
    }
    ~MessagesLocale()
    {
        unsetenv("LC_ALL");
        std::setlocale(LC_ALL, m_saved.c_str());
    }
    bool Taken() const { return m_taken; }

  private:
    std::string m_saved;
    bool m_taken = false;
};

} // namespace

TEST(LastError, OwnTextsSpeakTheLanguageOfTheSystemTexts)
{
    struct Row
    {
        const char *locale;
        const char *notFound; // the C library's own text, as a check on the locale
        const char *empty, *beingWritten, *notRegular;
    };
    const Row rows[] = {
        {"zh_CN.UTF-8", "没有那个文件或目录", "文件为空", "文件正被其他程序写入", "不是普通文件"},
        {"C.UTF-8", "No such file or directory", "File is empty", "File is being written by another program",
         "Not a regular file"},
    };
    for (const Row &row : rows) {
        MessagesLocale locale(row.locale);
        ASSERT_TRUE(locale.Taken()) << row.locale << " is missing: tools/setup.sh generates it";
        SetLastErrorFromErrno(ENOENT);
        EXPECT_EQ(LastErrorText(), row.notFound) << row.locale;
        // System texts stay exactly what the library gives.
        for (int errnum : {EACCES, EISDIR, EIO, EAGAIN}) {
            SetLastErrorFromErrno(errnum);
            EXPECT_EQ(LastErrorText(), std::strerror(errnum)) << row.locale;
        }
        SetLastErrorFileEmpty();
        EXPECT_EQ(LastErrorText(), row.empty) << row.locale;
        SetLastErrorFileBeingWritten();
        EXPECT_EQ(LastErrorText(), row.beingWritten) << row.locale;
        SetLastErrorNotRegularFile();
        EXPECT_EQ(LastErrorText(), row.notRegular) << row.locale;
    }
    // And back in the C locale the tests run in.
    SetLastErrorFileEmpty();
    EXPECT_EQ(LastErrorText(), "File is empty");
}

TEST(LastError, EachThreadHasItsOwn)
{
    SetLastErrorFromErrno(ENOENT);
    std::thread other([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastErrorFileEmpty();
    });
    other.join();
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(LastErrorText(), "No such file or directory");
}

TEST(FileExceptionCause, WindowsCodesMapOntoTheFourWordedCauses)
{
    const long notFound[] = {2, 6, 18, 107};
    const long badPath[] = {3,   15,  17,  34,  52,  53,  55,  67,  70,  85,
                            111, 123, 124, 125, 144, 154, 161, 206, 208, 267};
    const long denied[] = {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999};
    for (long code : notFound)
        EXPECT_EQ(CFileException::OsErrorToException(code), CFileException::fileNotFound) << code;
    for (long code : badPath)
        EXPECT_EQ(CFileException::OsErrorToException(code), CFileException::badPath) << code;
    for (long code : denied)
        EXPECT_EQ(CFileException::OsErrorToException(code), CFileException::accessDenied) << code;
    EXPECT_EQ(CFileException::OsErrorToException(32), CFileException::sharingViolation);
    EXPECT_EQ(CFileException::OsErrorToException(0), CFileException::none);
    // Everything else is one of the causes that have no words.
    for (long code : {1L, 4L, 7L, 8L, 33L, 38L, 87L, 112L, 1006L, 0x20000005L}) {
        const int cause = CFileException::OsErrorToException(code);
        EXPECT_TRUE(cause != CFileException::none && cause != CFileException::fileNotFound &&
                    cause != CFileException::badPath && cause != CFileException::accessDenied &&
                    cause != CFileException::sharingViolation)
            << code;
    }
}

TEST(FileExceptionCause, StartsEmpty)
{
    CFileException e;
    EXPECT_EQ(e.m_cause, CFileException::none);
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_EQ(e.m_strFileName, "");
}
