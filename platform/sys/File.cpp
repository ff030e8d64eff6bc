#include "platform/sys/File.h"

#include "platform/sys/FileShare.h"
#include "platform/sys/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(CFileException *error, const std::string &path)
{
    if (error) {
        error->m_lOsError = long(sys::GetLastError());
        error->m_cause = CFileException::OsErrorToException(error->m_lOsError);
        error->m_strFileName = path;
    }
    return false;
}

// A folder cannot be opened as a file; nor, here, can a FIFO, socket or device.
void SetErrorForNonFile(mode_t mode)
{
    if (S_ISDIR(mode))
        sys::SetLastErrorFromErrno(EISDIR);
    else
        sys::SetLastErrorNotRegularFile();
}

} // namespace

CFile::~CFile()
{
    Close();
}

bool CFile::Open(const std::string &path, unsigned, CFileException *error)
{
    Close();
    if (error)
        *error = CFileException();
    if (path.find('\0') != std::string::npos) {
        sys::SetLastError(sys::ERROR_INVALID_NAME, EINVAL);
        return Fail(error, path);
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        sys::SetLastErrorForPath(errno, path);
        return Fail(error, path);
    }
    if (!S_ISREG(st.st_mode)) {
        SetErrorForNonFile(st.st_mode);
        return Fail(error, path);
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        sys::SetLastErrorForOpen(errno, path);
        return Fail(error, path);
    }
    // The name may have been replaced between the look and the open.
    if (fstat(fd, &st) != 0) {
        const int failed = errno;
        close(fd);
        sys::SetLastErrorFromErrno(failed);
        return Fail(error, path);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        SetErrorForNonFile(st.st_mode);
        return Fail(error, path);
    }
    if (sys::detail::HeldElsewhere(fd, sys::detail::ShareTest::Exclusive)) {
        close(fd);
        sys::SetLastError(sys::ERROR_SHARING_VIOLATION, EBUSY);
        return Fail(error, path);
    }
    m_fd = fd;
    return true;
}

std::uint64_t CFile::GetLength() const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return 0;
    return std::uint64_t(st.st_size);
}

void CFile::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}
