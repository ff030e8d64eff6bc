#include "platform/sys/FileException.h"

#include <algorithm>
#include <iterator>

int CFileException::OsErrorToException(long lOsError)
{
    static const long notFound[] = {2, 6, 18, 107};
    static const long badPathCodes[] = {3,   15,  17,  34,  52,  53,  55,  67,  70,  85,
                                        111, 123, 124, 125, 144, 154, 161, 206, 208, 267};
    static const long denied[] = {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999};
    auto in = [lOsError](const auto &codes) {
        return std::find(std::begin(codes), std::end(codes), lOsError) != std::end(codes);
    };

    if (lOsError == 0)
        return none;
    if (in(notFound))
        return fileNotFound;
    if (in(badPathCodes))
        return badPath;
    if (in(denied))
        return accessDenied;
    switch (lOsError) {
    case 32: // ERROR_SHARING_VIOLATION
        return sharingViolation;
    case 4: // ERROR_TOO_MANY_OPEN_FILES
        return tooManyOpenFiles;
    case 33: // ERROR_LOCK_VIOLATION
        return lockViolation;
    case 38: // ERROR_HANDLE_EOF
        return endOfFile;
    case 39:  // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
        return diskFull;
    default:
        return genericException;
    }
}
