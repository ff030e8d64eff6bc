#include "digest/FileErrorText.h"

#include "res/StringTable.h"
#include "res/resource.h"

std::string FileErrorText(const CFileException &e)
{
    switch (e.m_cause) {
    case CFileException::fileNotFound:
        return res::LoadString(IDS_NOT_FOUND);
    case CFileException::badPath:
        return res::LoadString(IDS_BAD_PATH);
    case CFileException::accessDenied:
        return res::LoadString(IDS_ACCESS_DENIED);
    case CFileException::sharingViolation:
        return res::LoadString(IDS_IN_USE);
    default:
        return std::string();
    }
}
