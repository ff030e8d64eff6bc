#include "platform/sys/FileShare.h"

#include "platform/sys/TestSeam.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace sys::detail {
namespace {

enum class LeaseAnswer { Free, Held, Refused };

LeaseAnswer AskLease(int fd, ShareTest test)
{
    if (seam::detail::LeasesRefused())
        return LeaseAnswer::Refused;
    // A lease broken while we hold it signals its owner; SIGIO would end the
    // process. SIGURG is ignored unless handled, and nothing here handles it.
    fcntl(fd, F_SETSIG, SIGURG);
    const int type = test == ShareTest::Exclusive ? F_WRLCK : F_RDLCK;
    if (fcntl(fd, F_SETLEASE, type) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return LeaseAnswer::Free;
    }
    return errno == EAGAIN ? LeaseAnswer::Held : LeaseAnswer::Refused;
}

bool IsNumber(const char *name, long *value)
{
    char *end = nullptr;
    errno = 0;
    *value = std::strtol(name, &end, 10);
    return *name >= '0' && *name <= '9' && *end == '\0' && errno == 0;
}

bool OpenForWriting(const std::string &fdinfo)
{
    const int fd = open(fdinfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    const ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got <= 0)
        return false;
    buffer[got] = '\0';
    const char *flags = std::strstr(buffer, "flags:");
    if (!flags)
        return false;
    const long mode = std::strtol(flags + 6, nullptr, 8);
    return (mode & O_ACCMODE) != O_RDONLY;
}

// The whole of a small /proc text file, read in one go where it fits.
bool ReadProcFile(const std::string &path, std::string *text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text->clear();
    char buffer[16384];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text->append(buffer, std::size_t(got));
    close(fd);
    return got == 0;
}

// Whether one of the process's mappings shows the file (by device and inode):
// any mapping for the exclusive test, a shared writable one for read sharing.
// A mapping keeps the file open after its descriptor was closed, and writes to
// its pages that are already dirty do not even move the modification time.
bool MappedThere(const std::string &maps, const struct stat &own, ShareTest test)
{
    const unsigned long wantMajor = major(own.st_dev), wantMinor = minor(own.st_dev);
    const char *line = maps.c_str();
    const char *const end = line + maps.size();
    while (line < end) {
        const char *next = static_cast<const char *>(std::memchr(line, '\n', std::size_t(end - line)));
        next = next ? next + 1 : end;
        // "begin-end perms offset major:minor inode path"
        const char *perms = static_cast<const char *>(std::memchr(line, ' ', std::size_t(next - line)));
        if (perms && next - perms > 6) {
            ++perms;
            char *at = nullptr;
            std::strtoul(perms + 5, &at, 16); // offset
            const unsigned long devMajor = std::strtoul(at, &at, 16);
            const unsigned long devMinor = *at == ':' ? std::strtoul(at + 1, &at, 16) : ~0ul;
            const unsigned long long inode = std::strtoull(at, &at, 10);
            const bool writableShared = perms[1] == 'w' && perms[3] == 's';
            if (inode == own.st_ino && devMajor == wantMajor && devMinor == wantMinor &&
                (test == ShareTest::Exclusive || writableShared))
                return true;
        }
        line = next;
    }
    return false;
}

} // namespace

// Every process's descriptors and mappings that we may see (all of them as
// root, our own user's otherwise), compared by device and inode.
bool HeldElsewhereByScan(int fd, ShareTest test)
{
    struct stat own;
    if (fstat(fd, &own) != 0)
        return false;
    const long self = long(getpid());
    DIR *proc = opendir("/proc");
    if (!proc)
        return false;
    std::string maps;
    maps.reserve(65536);
    bool held = false;
    while (!held) {
        const dirent *process = readdir(proc);
        if (!process)
            break;
        long pid = 0;
        if (!IsNumber(process->d_name, &pid))
            continue;
        const std::string base = std::string("/proc/") + process->d_name;
        DIR *fds = opendir((base + "/fd").c_str());
        if (!fds)
            continue;
        while (!held) {
            const dirent *entry = readdir(fds);
            if (!entry)
                break;
            long number = 0;
            if (!IsNumber(entry->d_name, &number) || (pid == self && number == fd))
                continue;
            struct stat other;
            if (stat((base + "/fd/" + entry->d_name).c_str(), &other) != 0 || other.st_dev != own.st_dev ||
                other.st_ino != own.st_ino)
                continue;
            held = test == ShareTest::Exclusive || OpenForWriting(base + "/fdinfo/" + entry->d_name);
        }
        closedir(fds);
        if (!held && ReadProcFile(base + "/maps", &maps))
            held = MappedThere(maps, own, test);
    }
    closedir(proc);
    return held;
}

bool HeldElsewhere(int fd, ShareTest test)
{
    switch (AskLease(fd, test)) {
    case LeaseAnswer::Free:
        return false;
    case LeaseAnswer::Held:
        return true;
    case LeaseAnswer::Refused:
        break;
    }
    return HeldElsewhereByScan(fd, test);
}

} // namespace sys::detail
