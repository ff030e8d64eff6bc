#pragma once

#include "platform/sys/FileException.h"

#include <cstdint>
#include <string>

// A file opened for a test: read access and no sharing, so that the open
// fails while any other program has the file open.
class CFile
{
  public:
    enum {
        modeRead = 0x0000,
        shareCompat = 0x0000, // no sharing: the only share mode offered
        typeBinary = 0x8000,
    };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;

    // Opens an existing file. On failure returns false and, when `error` is
    // given, fills it with the Windows error code, its cause and the path.
    // Never blocks: a FIFO, socket or device is refused without being opened.
    bool Open(const std::string &path, unsigned flags, CFileException *error = nullptr);

    // The length in bytes, 64 bits wide (0 when not open).
    std::uint64_t GetLength() const;

    void Close();

  private:
    int m_fd = -1;
};
