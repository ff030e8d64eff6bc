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

// Every process's descriptors that we may see (all of them as root, our own
// user's otherwise), compared by device and inode.
bool ScanProc(int fd, ShareTest test)
{
    struct stat own;
    if (fstat(fd, &own) != 0)
        return false;
    const long self = long(getpid());
    DIR *proc = opendir("/proc");
    if (!proc)
        return false;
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
    }
    closedir(proc);
    return held;
}

} // namespace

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
    return ScanProc(fd, test);
}

} // namespace sys::detail
