#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// The file layer the digest engine reads through: an open that lets others
// read but not write, the size, a read-only mapping of the whole file and
// views of it. Failures return null or false with the last error set.
namespace sys {

struct FileObject;
struct MappingObject;

struct SystemInfo
{
    unsigned long dwAllocationGranularity; // view size and the alignment of view offsets
};
void GetSystemInfo(SystemInfo *info);

// Opens an existing regular file for reading. Fails with a sharing violation
// while another program has it open for writing; never blocks, and refuses a
// folder, FIFO, socket or device without opening it.
FileObject *CreateFileA(const std::string &path);

// The size now: low 32 bits returned, high 32 bits stored in *high.
std::uint32_t GetFileSize(FileObject *file, std::uint32_t *high);

// A read-only mapping of the file's whole current size. A file of length 0
// cannot be mapped (ERROR_FILE_INVALID).
MappingObject *CreateFileMappingA(FileObject *file);

// A read-only view of `bytes` bytes at a 64-bit offset (a multiple of the
// allocation granularity) inside the mapping. Views must be unmapped before
// their mapping is closed.
const void *MapViewOfFile(MappingObject *mapping, std::uint32_t offsetHigh, std::uint32_t offsetLow,
                          std::size_t bytes);
bool UnmapViewOfFile(const void *view);

// False, with the sharing-violation error, when another program changed the
// file's bytes since the open: a write or truncation was seen, its size or
// modification time moved, or a shared writable mapping of it turned up after
// someone opened it for writing. An open for writing that wrote nothing, and
// changes of metadata alone (mode, links, time stamps put back as they were,
// access time, extended attributes, a new file renamed over the path) keep
// the file unchanged.
bool CheckFileUnchanged(FileObject *file);

bool CloseHandle(MappingObject *mapping);
bool CloseHandle(FileObject *file);

bool GuardViewReadsImpl(void (*fn)(void *), void *arg);

// Runs `read`, which reads mapped views. When a view's file was cut short under
// it, the read stops at the fault and this returns false with the last error set.
template <class Read> bool GuardViewReads(Read &&read)
{
    using R = std::remove_reference_t<Read>;
    return GuardViewReadsImpl([](void *p) { (*static_cast<R *>(p))(); }, &read);
}

} // namespace sys
