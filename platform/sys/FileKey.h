#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sys {

// What tells one file's contents from another's without reading them: its device, inode,
// size, modification time and change time. A rewrite in place can put the modification time
// back, never the change time, so two equal keys name the same unchanged bytes.
struct FileKey
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    auto operator<=>(const FileKey &) const = default;
};

// The key of the file a path names now (following links); false when it cannot be had.
bool GetFileKey(const std::string &path, FileKey *key);

// Where the calling thread's next CheckFileUnchanged (platform/sys/FileMapping.h) that finds
// the file unchanged leaves the key of the very descriptor it checked; null: nowhere. The key
// is taken before the check, so it names the bytes that were read.
void SetCheckedFileKeyOut(std::optional<FileKey> *key);

} // namespace sys
