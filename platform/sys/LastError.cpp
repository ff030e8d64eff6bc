#include "platform/sys/LastError.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <libintl.h>
#include <sys/stat.h>

namespace sys {
namespace {

thread_local LastErrorRecord t_lastError;

void Set(unsigned long code, int errnum, OwnText own = OwnText::None)
{
    t_lastError = LastErrorRecord{code, errnum, own};
}

std::string ParentFolder(const std::string &path)
{
    std::string::size_type end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? std::string() : "/";
    std::string::size_type slash = path.rfind('/', end);
    if (slash == std::string::npos)
        return ".";
    std::string::size_type parentEnd = path.find_last_not_of('/', slash);
    return parentEnd == std::string::npos ? "/" : path.substr(0, parentEnd + 1);
}

} // namespace

bool SystemMessagesAreChinese()
{
    // The header of the catalog the C library reads its messages from names the language.
    const char *header = dcgettext("libc", "", LC_MESSAGES);
    return header && std::strstr(header, "Language: zh") != nullptr;
}

unsigned long Win32ErrorFromErrno(int errnum)
{
    switch (errnum) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_ERRNO_BASE | unsigned(errnum);
    }
}

unsigned long Win32ErrorForPath(int errnum, const std::string &path)
{
    if (errnum != ENOENT)
        return Win32ErrorFromErrno(errnum);
    // A missing file in an existing folder is "not found"; a missing folder is a bad path.
    const std::string parent = ParentFolder(path);
    struct stat st;
    if (!parent.empty() && ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

LastErrorRecord CaptureLastError()
{
    return t_lastError;
}
void RestoreLastError(const LastErrorRecord &record)
{
    t_lastError = record;
}

unsigned long GetLastError()
{
    return t_lastError.code;
}
int GetLastErrno()
{
    return t_lastError.errnum;
}

void SetLastError(unsigned long code, int errnum)
{
    Set(code, errnum);
}
void SetLastErrorFromErrno(int errnum)
{
    Set(Win32ErrorFromErrno(errnum), errnum);
}
void SetLastErrorForPath(int errnum, const std::string &path)
{
    Set(Win32ErrorForPath(errnum, path), errnum);
}
void SetLastErrorForOpen(int errnum, const std::string &path)
{
    // An open that does not wait (O_NONBLOCK) of a file under another
    // program's lease fails at once instead of waiting for the lease's break.
    if (errnum == EWOULDBLOCK)
        SetLastErrorFileBeingWritten();
    else
        SetLastErrorForPath(errnum, path);
}

void SetLastErrorFileEmpty()
{
    Set(ERROR_FILE_INVALID, EINVAL, OwnText::FileEmpty);
}
void SetLastErrorFileBeingWritten()
{
    Set(ERROR_SHARING_VIOLATION, EBUSY, OwnText::FileBeingWritten);
}
void SetLastErrorNotRegularFile()
{
    Set(ERROR_ACCESS_DENIED, ENODEV, OwnText::NotRegularFile);
}

std::string ErrnoText(int errnum)
{
    char buffer[256];
    // The GNU strerror_r returns the message, which may or may not be in our buffer.
    const char *text = ::strerror_r(errnum, buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

std::string OwnErrorText(OwnText text)
{
    struct Words
    {
        const char *english;
        const char *chinese;
    };
    static const Words words[] = {
        {"", ""},
        {"File is empty", "文件为空"},
        {"File is being written by another program", "文件正被其他程序写入"},
        {"Not a regular file", "不是普通文件"},
    };
    const Words &w = words[static_cast<int>(text)];
    return SystemMessagesAreChinese() ? w.chinese : w.english;
}

std::string LastErrorText()
{
    const LastErrorRecord &error = t_lastError;
    if (error.own != OwnText::None)
        return OwnErrorText(error.own);
    if (error.errnum != 0)
        return ErrnoText(error.errnum);
    return "Error " + std::to_string(error.code);
}

} // namespace sys
