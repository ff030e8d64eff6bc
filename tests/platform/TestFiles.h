#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// Real files in a temporary folder, and real second processes holding them.
namespace testfiles {

class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

void WriteFile(const std::string &path, const std::string &bytes);
// A sparse file of `size` bytes, zero except where written later.
void MakeSparseFile(const std::string &path, std::uint64_t size);
void WriteAt(const std::string &path, std::uint64_t offset, const std::string &bytes);
// Bytes that differ from view to view and within each view.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

// The MD5 of the bytes, computed by OpenSSL in one call, as lowercase hex.
std::string Md5Hex(const std::string &bytes);
// The digest of that name ("SHA1", "SHA256", "SHA512") of the bytes, computed in one call.
std::string DigestHex(const char *name, const std::string &bytes);
// The MD5 of a file read with read(2), as lowercase hex.
std::string Md5HexOfFile(const std::string &path);

int OpenDescriptorCount();
// Whether this process has any part of the file mapped.
bool MappedInThisProcess(const std::string &path);
// Bytes of the file mapped in this process now.
std::uint64_t MappedBytes(const std::string &path);

// A child process (a shell) holding the file open until destroyed.
class HeldFile
{
  public:
    enum Mode { Read, Write, ReadWrite };
    HeldFile(const std::string &path, Mode mode);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Whether the child reported that it has the file open.
    bool Ready() const { return m_ready; }

  private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    bool m_ready = false;
};

// A forked child that holds the file without a descriptor a shell could give:
// under a write lease, or through a mapping whose descriptor it closed.
class ChildHolder
{
  public:
    enum Kind {
        WriteLease,      // a write lease on a read-only descriptor; the break is ignored
        ReadMapping,     // a shared read-only mapping, descriptor closed
        WritableMapping, // a shared writable mapping, descriptor closed, first byte written
        // the same, with both time stamps put back to 1000000 s before the descriptor is closed
        WritableMappingTimesPutBack,
        // a private writable mapping ("rw-p", as of a program's own binary), opened
        // read-only, descriptor closed, first byte written: only the child's copy changes
        PrivateWritableMapping,
        // the first byte written with write(2), both time stamps put back to
        // 1000000 s, the descriptor kept open
        WrittenTimesPutBack,
    };
    // `asNobody`: the child drops to the user "nobody" first (needs root).
    ChildHolder(const std::string &path, Kind kind, bool asNobody = false);
    ~ChildHolder();
    ChildHolder(const ChildHolder &) = delete;
    ChildHolder &operator=(const ChildHolder &) = delete;

    bool Ready() const { return m_ready; }

  private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    bool m_ready = false;
};

// Whether this process holds a read lease on the file now (from /proc/locks).
bool ReadLeaseHeld(const std::string &path);

// Runs fn in a forked child (only system calls in fn: the parent has threads)
// and returns its exit code, or -1 when it died.
int RunInChild(int (*fn)(void *), void *arg);

// Runs fn in a child process under the user "nobody" and returns its exit code
// (or -1 when the child could not drop its rights or died).
int RunAsNobody(int (*fn)(void *), void *arg);

} // namespace testfiles
