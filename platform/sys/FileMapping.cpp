#include "platform/sys/FileMapping.h"

#include "platform/sys/ChangeSentry.h"
#include "platform/sys/FileKey.h"
#include "platform/sys/LastError.h"
#include "platform/sys/ReadAhead.h"
#include "platform/sys/TestSeam.h"
#include "platform/sys/ViewGuard.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sys {

using seam::Call;
using seam::detail::Enter;
using seam::detail::Succeeded;

namespace {

constexpr std::size_t kGranularity = 65536;
// Files up to this size are read without the helper thread.
constexpr std::uint64_t kReadAheadFrom = std::uint64_t(1) << 20;

void FailWithSeamErrno()
{
    SetLastErrorFromErrno(seam::detail::FailErrno());
}

} // namespace

// The open file, and what tells whether another program changed it meanwhile.
struct FileObject
{
    int fd;
    detail::ChangeSentry sentry;
};

struct MappingObject
{
    int fd;
    std::uint64_t size;
    // The open file's: the mapping is always closed before the file.
    detail::ChangeSentry *sentry;
    std::unique_ptr<detail::ReadAhead> readAhead;
    bool readAheadTried = false;
};

namespace {

// Views by address, so that unmapping needs only the address.
struct ViewRecord
{
    const void *address;
    std::size_t bytes;
    MappingObject *mapping;
    std::uint64_t offset;
};

std::mutex g_viewsMutex;
std::vector<ViewRecord> g_views;

void AddView(const ViewRecord &record)
{
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    g_views.push_back(record);
}

bool TakeView(const void *address, ViewRecord *record)
{
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    auto it = std::find_if(g_views.begin(), g_views.end(),
                           [address](const ViewRecord &view) { return view.address == address; });
    if (it == g_views.end())
        return false;
    *record = *it;
    g_views.erase(it);
    return true;
}

bool ViewContaining(const void *address, ViewRecord *record)
{
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    const char *p = static_cast<const char *>(address);
    for (const ViewRecord &view : g_views) {
        const char *begin = static_cast<const char *>(view.address);
        if (p >= begin && p < begin + view.bytes) {
            *record = view;
            return true;
        }
    }
    return false;
}

bool WantReadAhead(const MappingObject &mapping)
{
    switch (seam::detail::ReadAheadMode()) {
    case seam::ReadAhead::Always:
        return true;
    case seam::ReadAhead::Never:
        return false;
    case seam::ReadAhead::Auto:
        break;
    }
    return mapping.size > kReadAheadFrom;
}

} // namespace

void GetSystemInfo(SystemInfo *info)
{
    info->dwAllocationGranularity = kGranularity;
}

FileObject *CreateFileA(const std::string &path)
{
    if (!Enter(Call::CreateFile)) {
        FailWithSeamErrno();
        return nullptr;
    }
    if (path.find('\0') != std::string::npos) {
        SetLastError(ERROR_INVALID_NAME, EINVAL);
        return nullptr;
    }
    // Look before opening: opening a FIFO or a device can block or act on the device.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetLastErrorForPath(errno, path);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastErrorFromErrno(EISDIR);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        SetLastErrorNotRegularFile();
        return nullptr;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetLastErrorForOpen(errno, path);
        return nullptr;
    }
    // The name may have been replaced between the look and the open.
    if (fstat(fd, &st) != 0) {
        const int failed = errno;
        close(fd);
        SetLastErrorFromErrno(failed);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        if (S_ISDIR(st.st_mode))
            SetLastErrorFromErrno(EISDIR);
        else
            SetLastErrorNotRegularFile();
        return nullptr;
    }
    FileObject *file = new (std::nothrow) FileObject{fd, {}};
    if (!file) {
        close(fd);
        SetLastErrorFromErrno(ENOMEM);
        return nullptr;
    }
    const detail::ChangeSentry::Outcome began = file->sentry.Begin(fd);
    if (began != detail::ChangeSentry::Outcome::Unchanged) {
        const int error = file->sentry.Error();
        file->sentry.End();
        close(fd);
        delete file;
        if (began == detail::ChangeSentry::Outcome::BeingWritten)
            SetLastErrorFileBeingWritten();
        else
            SetLastErrorFromErrno(error);
        return nullptr;
    }
    Succeeded(Call::CreateFile);
    return file;
}

std::uint32_t GetFileSize(FileObject *file, std::uint32_t *high)
{
    Enter(Call::GetFileSize);
    struct stat st;
    const std::uint64_t size = file && fstat(file->fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
    if (high)
        *high = std::uint32_t(size >> 32);
    Succeeded(Call::GetFileSize);
    return std::uint32_t(size);
}

MappingObject *CreateFileMappingA(FileObject *file)
{
    if (!Enter(Call::CreateFileMapping)) {
        FailWithSeamErrno();
        return nullptr;
    }
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) {
        SetLastErrorFromErrno(file ? errno : EBADF);
        return nullptr;
    }
    if (st.st_size == 0) {
        SetLastErrorFileEmpty();
        return nullptr;
    }
    const int fd = fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    MappingObject *mapping = new (std::nothrow) MappingObject{fd, std::uint64_t(st.st_size), &file->sentry, nullptr};
    if (!mapping) {
        close(fd);
        SetLastErrorFromErrno(ENOMEM);
        return nullptr;
    }
    Succeeded(Call::CreateFileMapping);
    return mapping;
}

const void *MapViewOfFile(MappingObject *mapping, std::uint32_t offsetHigh, std::uint32_t offsetLow,
                          std::size_t bytes)
{
    const std::uint64_t offset = (std::uint64_t(offsetHigh) << 32) | offsetLow;
    if (!Enter(Call::MapViewOfFile, offset, bytes)) {
        FailWithSeamErrno();
        return nullptr;
    }
    if (!mapping || bytes == 0 || offset % kGranularity != 0) {
        SetLastErrorFromErrno(EINVAL);
        return nullptr;
    }
    if (offset > mapping->size || bytes > mapping->size - offset) {
        // Beyond the mapping: if the file is no longer that size, someone changed it.
        struct stat st;
        if (fstat(mapping->fd, &st) == 0 && std::uint64_t(st.st_size) != mapping->size)
            SetLastErrorFileBeingWritten();
        else
            SetLastErrorFromErrno(EINVAL);
        return nullptr;
    }

    if (!mapping->readAheadTried && offset == 0 && WantReadAhead(*mapping)) {
        mapping->readAheadTried = true;
        mapping->readAhead = detail::ReadAhead::Start(mapping->fd, mapping->size, kGranularity);
    }
    const void *view = nullptr;
    if (mapping->readAhead && offset % kGranularity == 0 &&
        bytes == std::min<std::uint64_t>(kGranularity, mapping->size - offset)) {
        switch (mapping->readAhead->Take(offset / kGranularity, &view)) {
        case detail::ReadAhead::Outcome::Served:
            break;
        case detail::ReadAhead::Outcome::Failed:
            return nullptr;
        case detail::ReadAhead::Outcome::NotServed:
            view = nullptr;
            break;
        }
    }
    if (!view) {
        void *mapped = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, mapping->fd, off_t(offset));
        if (mapped == MAP_FAILED) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        view = mapped;
    }
    AddView({view, bytes, mapping, offset});
    mapping->sentry->Keep();
    Succeeded(Call::MapViewOfFile);
    return view;
}

bool UnmapViewOfFile(const void *view)
{
    const bool told = Enter(Call::UnmapViewOfFile);
    ViewRecord record;
    if (!TakeView(view, &record)) {
        SetLastErrorFromErrno(EINVAL);
        return false;
    }
    if (record.mapping->readAhead && record.mapping->readAhead->Owns(view))
        record.mapping->readAhead->Give(view);
    else
        munmap(const_cast<void *>(view), record.bytes);
    if (!told) {
        FailWithSeamErrno();
        return false;
    }
    Succeeded(Call::UnmapViewOfFile);
    return true;
}

namespace {

thread_local std::optional<FileKey> *t_checkedKeyOut = nullptr;

FileKey KeyOf(const struct stat &st)
{
    FileKey key;
    key.device = std::uint64_t(st.st_dev);
    key.inode = std::uint64_t(st.st_ino);
    key.size = std::uint64_t(st.st_size);
    key.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    key.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return key;
}

} // namespace

bool GetFileKey(const std::string &path, FileKey *key)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    *key = KeyOf(st);
    return true;
}

void SetCheckedFileKeyOut(std::optional<FileKey> *key)
{
    t_checkedKeyOut = key;
}

bool CheckFileUnchanged(FileObject *file)
{
    // Beside the check, for a cache of digests: taken before it, the key names the bytes read
    // when the check finds them unchanged. Only when someone asked.
    struct stat keySt;
    const bool keyed = t_checkedKeyOut && file && fstat(file->fd, &keySt) == 0;
    if (!Enter(Call::CheckFileUnchanged)) {
        FailWithSeamErrno();
        return false;
    }
    if (!file) {
        SetLastErrorFromErrno(EBADF);
        return false;
    }
    switch (file->sentry.Check()) {
    case detail::ChangeSentry::Outcome::Unchanged:
        break;
    case detail::ChangeSentry::Outcome::BeingWritten:
        SetLastErrorFileBeingWritten();
        return false;
    case detail::ChangeSentry::Outcome::Failed:
        SetLastErrorFromErrno(file->sentry.Error());
        return false;
    }
    if (keyed) {
        *t_checkedKeyOut = KeyOf(keySt);
        t_checkedKeyOut = nullptr;
    }
    Succeeded(Call::CheckFileUnchanged);
    return true;
}

bool CloseHandle(MappingObject *mapping)
{
    const bool told = Enter(Call::CloseMapping);
    if (!mapping)
        return false;
    mapping->readAhead.reset();
    close(mapping->fd);
    delete mapping;
    if (told)
        Succeeded(Call::CloseMapping);
    return told;
}

bool CloseHandle(FileObject *file)
{
    const bool told = Enter(Call::CloseFile);
    if (!file)
        return false;
    file->sentry.End();
    close(file->fd);
    delete file;
    if (told)
        Succeeded(Call::CloseFile);
    return told;
}

bool GuardViewReadsImpl(void (*fn)(void *), void *arg)
{
    const void *fault = nullptr;
    if (detail::RunGuarded(fn, arg, &fault))
        return true;
    ViewRecord record;
    if (ViewContaining(fault, &record))
        detail::SetLastErrorForViewFault(record.mapping->fd, record.offset + record.bytes);
    else
        SetLastErrorFromErrno(EIO);
    return false;
}

} // namespace sys
