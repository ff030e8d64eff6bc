#pragma once

#include <string>

// Why a file could not be opened: the cause the program words its message
// by, the Windows error code it came from, and the file's name.
struct CFileException
{
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    int m_cause = none;
    long m_lOsError = -1;
    std::string m_strFileName;

    // The cause for a Windows error code of a failed open (none for 0).
    static int OsErrorToException(long lOsError);
};
