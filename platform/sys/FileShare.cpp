#include "platform/sys/FileShare.h"

#include "platform/sys/TestSeam.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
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

bool OpenForWriting(int processDir, const char *number)
{
    char name[sizeof "fdinfo/" + 256]; // room for any directory entry's name
    std::snprintf(name, sizeof name, "fdinfo/%s", number);
    const int fd = openat(processDir, name, O_RDONLY | O_CLOEXEC);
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

// Whether one of the process's descriptors (other than our own `fd`) has the file open.
bool OpenThere(int processDir, bool self, int fd, const struct stat &own, ShareTest test)
{
    const int fdsFd = openat(processDir, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdsFd < 0)
        return false;
    DIR *fds = fdopendir(fdsFd);
    if (!fds) {
        close(fdsFd);
        return false;
    }
    bool held = false;
    while (!held) {
        const dirent *entry = readdir(fds);
        if (!entry)
            break;
        long number = 0;
        if (!IsNumber(entry->d_name, &number) || (self && number == fd))
            continue;
        struct stat other;
        if (fstatat(fdsFd, entry->d_name, &other, 0) != 0 || other.st_dev != own.st_dev ||
            other.st_ino != own.st_ino)
            continue;
        held = test == ShareTest::Exclusive || OpenForWriting(processDir, entry->d_name);
    }
    closedir(fds);
    return held;
}

// Whether one of the process's mappings shows the file (by device and inode):
// any mapping for the exclusive test, a shared writable one otherwise. A
// private writable mapping ("rw-p", as every program has of its own binary and
// libraries) writes only its own copies of the pages, never the file.
// A mapping keeps the file open after its descriptor was closed, and writes to
// its pages that are already dirty do not even move the modification time.
bool MappedThere(int processDir, const struct stat &own, ShareTest test, std::string &maps)
{
    const int fd = openat(processDir, "maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    maps.clear();
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        maps.append(buffer, std::size_t(got));
    close(fd);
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

struct Scan
{
    int proc;
    int fd;
    long self;
    struct stat own;
    ShareTest test;
    std::vector<long> pids;
    std::atomic<bool> held{false};
};

// Every `step`th process from `first`, until one holds the file.
void ScanSome(Scan &scan, std::size_t first, std::size_t step)
{
    std::string maps;
    for (std::size_t i = first; i < scan.pids.size() && !scan.held.load(std::memory_order_relaxed);
         i += step) {
        char name[32];
        std::snprintf(name, sizeof name, "%ld", scan.pids[i]);
        const int processDir = openat(scan.proc, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (processDir < 0)
            continue;
        if ((scan.test != ShareTest::WritableMapping &&
             OpenThere(processDir, scan.pids[i] == scan.self, scan.fd, scan.own, scan.test)) ||
            MappedThere(processDir, scan.own, scan.test, maps))
            scan.held.store(true);
        close(processDir);
    }
}

} // namespace

// Every process's descriptors and mappings that we may see (all of them as
// root, our own user's otherwise), compared by device and inode. Reading every
// process's mappings is most of the work, so it is shared among a few threads.
bool HeldElsewhereByScan(int fd, ShareTest test)
{
    Scan scan;
    scan.fd = fd;
    scan.self = long(getpid());
    scan.test = test;
    if (fstat(fd, &scan.own) != 0)
        return false;
    scan.proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan.proc < 0)
        return false;
    DIR *proc = fdopendir(dup(scan.proc));
    if (!proc) {
        close(scan.proc);
        return false;
    }
    while (const dirent *process = readdir(proc)) {
        long pid = 0;
        if (IsNumber(process->d_name, &pid))
            scan.pids.push_back(pid);
    }
    closedir(proc);

    const std::size_t threads =
        scan.pids.size() < 64 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    std::size_t lane = 1;
    for (; lane < threads; ++lane) {
        try {
            helpers.emplace_back(ScanSome, std::ref(scan), lane, threads);
        } catch (const std::system_error &) {
            break;
        }
    }
    // Lane 0, and any lane no helper could be started for, on this thread.
    ScanSome(scan, 0, threads);
    for (; lane < threads; ++lane)
        ScanSome(scan, lane, threads);
    for (std::thread &helper : helpers)
        helper.join();
    close(scan.proc);
    return scan.held.load();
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
