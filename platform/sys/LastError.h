#pragma once

#include <string>

// The calling thread's last error, kept as the Windows error code the program
// reasons with and the errno it came from, and its system text.
namespace sys {

enum : unsigned long {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_TOO_MANY_OPEN_FILES = 4,
    ERROR_ACCESS_DENIED = 5,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_SHARING_VIOLATION = 32,
    ERROR_LOCK_VIOLATION = 33,
    ERROR_HANDLE_EOF = 38,
    ERROR_HANDLE_DISK_FULL = 39,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_DISK_FULL = 112,
    ERROR_INVALID_NAME = 123,
    ERROR_FILE_INVALID = 1006,
    // Codes with this bit set carry an errno that has no Windows counterpart.
    ERROR_ERRNO_BASE = 0x20000000,
};

// Windows code for an errno. ENOENT gives "file not found"; a caller that
// knows the path uses Win32ErrorForPath to tell a missing folder apart.
unsigned long Win32ErrorFromErrno(int errnum);
unsigned long Win32ErrorForPath(int errnum, const std::string &path);

// The conditions Linux has no message for, worded by us.
enum class OwnText { None, FileEmpty, FileBeingWritten, NotRegularFile };

// The whole record, to carry an error from one thread to another.
struct LastErrorRecord
{
    unsigned long code = ERROR_SUCCESS;
    int errnum = 0;
    OwnText own = OwnText::None; // our own text where Linux has none
};
LastErrorRecord CaptureLastError();
void RestoreLastError(const LastErrorRecord &record);

unsigned long GetLastError();
int GetLastErrno();

void SetLastError(unsigned long code, int errnum);
void SetLastErrorFromErrno(int errnum);
void SetLastErrorForPath(int errnum, const std::string &path);
// A failed open: as SetLastErrorForPath, except that an open refused with
// "would block" met another program's lease, a sharing violation.
void SetLastErrorForOpen(int errnum, const std::string &path);

// The conditions Linux has no errno for, with a text of their own.
void SetLastErrorFileEmpty();        // a mapping of a file of length 0
void SetLastErrorFileBeingWritten(); // another program holds or changed the file
void SetLastErrorNotRegularFile();   // a FIFO, socket or device

// The system text of the calling thread's last error, unchanged (no line break).
// Our own texts speak the language of the C library's messages: Simplified
// Chinese where those are Chinese, English otherwise.
std::string LastErrorText();
std::string OwnErrorText(OwnText text);

// Whether the C library gives its messages (strerror) in Simplified Chinese, under the
// locale the process has set: the rule every text the program writes for itself follows.
bool SystemMessagesAreChinese();

// The C library's message for an errno.
std::string ErrnoText(int errnum);

} // namespace sys
