#include "tests/platform/TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <openssl/evp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace testfiles {
namespace {

void Check(bool ok, const std::string &what)
{
    if (!ok)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string Hex(const unsigned char *bytes, unsigned count)
{
    std::string text;
    char pair[3];
    for (unsigned i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

} // namespace

TempDir::TempDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/sumvera-test-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    m_path = pattern;
    chmod(m_path.c_str(), 0755); // a child without our rights may look inside
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_path, error);
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void MakeSparseFile(const std::string &path, std::uint64_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "open " + path);
    const bool ok = ftruncate(fd, off_t(size)) == 0;
    close(fd);
    Check(ok, "ftruncate " + path);
}

void WriteAt(const std::string &path, std::uint64_t offset, const std::string &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    Check(fd >= 0, "open " + path);
    const bool ok = pwrite(fd, bytes.data(), bytes.size(), off_t(offset)) == ssize_t(bytes.size());
    close(fd);
    Check(ok, "pwrite " + path);
}

std::string PatternBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

std::string Md5Hex(const std::string &bytes)
{
    return DigestHex("MD5", bytes);
}

std::string DigestHex(const char *name, const std::string &bytes)
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD *md = EVP_get_digestbyname(name);
    if (!md || EVP_Digest(bytes.data(), bytes.size(), value, &length, md, nullptr) != 1)
        throw std::runtime_error(std::string("EVP_Digest ") + name);
    return Hex(value, length);
}

std::string Md5HexOfFile(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open " + path);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::string buffer(1 << 20, '\0');
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0)
        EVP_DigestUpdate(ctx, buffer.data(), std::size_t(got));
    close(fd);
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, value, &length);
    EVP_MD_CTX_free(ctx);
    Check(got == 0, "read " + path);
    return Hex(value, length);
}

int OpenDescriptorCount()
{
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    while (const dirent *entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count - 1; // the folder's own descriptor
}

std::uint64_t MappedBytes(const std::string &path)
{
    // The kernel hands the list out in pieces; ranges that change meanwhile can
    // be listed twice, so count the union of what is listed.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    while (std::getline(maps, line)) {
        if (line.size() < path.size() || line.compare(line.size() - path.size(), path.size(), path) != 0)
            continue;
        unsigned long long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx", &begin, &end) == 2)
            ranges.emplace_back(begin, end);
    }
    std::sort(ranges.begin(), ranges.end());
    std::uint64_t bytes = 0, covered = 0;
    for (const auto &[begin, end] : ranges) {
        const std::uint64_t from = std::max<std::uint64_t>(begin, covered);
        if (end > from)
            bytes += end - from;
        covered = std::max<std::uint64_t>(covered, end);
    }
    return bytes;
}

bool MappedInThisProcess(const std::string &path)
{
    return MappedBytes(path) > 0;
}

HeldFile::HeldFile(const std::string &path, Mode mode)
{
    static const char *const redirect[] = {"3<", "3>>", "3<>"};
    const std::string script =
        std::string("exec ") + redirect[mode] + "\"$1\" || exit 1; echo ready; read line";
    int toChild[2], fromChild[2];
    Check(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const char *argv[] = {"/bin/sh", "-c", script.c_str(), "sh", path.c_str(), nullptr};
    const int spawned = posix_spawn(&m_pid, "/bin/sh", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    m_toChild = toChild[1];
    if (spawned != 0) {
        m_pid = -1;
        close(fromChild[0]);
        return;
    }
    // Wait for "ready" with a generous deadline; a loaded machine can be slow.
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{fromChild[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[64];
        const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, std::size_t(n));
    }
    close(fromChild[0]);
    m_ready = got == "ready\n";
}

HeldFile::~HeldFile()
{
    if (m_toChild >= 0)
        close(m_toChild); // the child's read ends and it exits
    if (m_pid > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            usleep(1000);
        }
    }
}

namespace {

bool DropTo(const passwd &user)
{
    return setgroups(0, nullptr) == 0 && setgid(user.pw_gid) == 0 && setuid(user.pw_uid) == 0;
}

// The child's part: take hold, say so, and keep hold until the parent hangs up.
[[noreturn]] void HoldInChild(const char *path, ChildHolder::Kind kind, int toParent, int fromParent)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGIO, &ignore, nullptr); // the lease's break would end us
    const bool writable = kind == ChildHolder::WritableMapping ||
                          kind == ChildHolder::WritableMappingTimesPutBack ||
                          kind == ChildHolder::WrittenTimesPutBack;
    const int fd = open(path, writable ? O_RDWR : O_RDONLY);
    if (fd < 0)
        _exit(1);
    const timespec old[2] = {{1000000, 0}, {1000000, 0}};
    if (kind == ChildHolder::WrittenTimesPutBack) {
        char byte = 0;
        if (pread(fd, &byte, 1, 0) != 1)
            _exit(3);
        byte ^= 1;
        if (pwrite(fd, &byte, 1, 0) != 1 || futimens(fd, old) != 0)
            _exit(3);
    } else if (kind == ChildHolder::PrivateWritableMapping) {
        void *view = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED)
            _exit(3);
        static_cast<char *>(view)[0] ^= 1;
        close(fd);
    } else if (kind == ChildHolder::WriteLease) {
        if (fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
            _exit(2);
    } else {
        void *view = mmap(nullptr, 4096, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED)
            _exit(3);
        if (writable)
            static_cast<char *>(view)[0] ^= 1;
        if (kind == ChildHolder::WritableMappingTimesPutBack && futimens(fd, old) != 0)
            _exit(3);
        close(fd);
    }
    if (write(toParent, "r", 1) != 1)
        _exit(4);
    char byte;
    while (read(fromParent, &byte, 1) > 0) {
    }
    _exit(0);
}

} // namespace

ChildHolder::ChildHolder(const std::string &path, Kind kind, bool asNobody)
{
    // Looked up before the fork: the child may only make system calls.
    const passwd *found = asNobody ? getpwnam("nobody") : nullptr;
    if (asNobody && !found)
        return;
    const passwd nobody = asNobody ? *found : passwd{};
    int toChild[2], fromChild[2];
    Check(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe");
    m_pid = fork();
    if (m_pid == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        if (asNobody && !DropTo(nobody))
            _exit(5);
        HoldInChild(path.c_str(), kind, fromChild[1], toChild[0]);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_toChild = toChild[1];
    if (m_pid > 0) {
        // A lease's break signal may cut the wait short: wait again.
        pollfd fd{fromChild[0], POLLIN, 0};
        int polled;
        while ((polled = poll(&fd, 1, 30000)) < 0 && errno == EINTR) {
        }
        char byte = 0;
        m_ready = polled == 1 && read(fromChild[0], &byte, 1) == 1 && byte == 'r';
    }
    close(fromChild[0]);
}

ChildHolder::~ChildHolder()
{
    if (m_toChild >= 0)
        close(m_toChild);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

bool ReadLeaseHeld(const std::string &path)
{
    struct stat st;
    Check(stat(path.c_str(), &st) == 0, "stat " + path);
    // "1: LEASE  ACTIVE    READ <pid> <major>:<minor>:<inode> 0 EOF", the device in hex
    char file[64];
    std::snprintf(file, sizeof file, " %ld %02x:%02x:%llu ", long(getpid()), major(st.st_dev),
                  minor(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
        if (line.find("LEASE") != std::string::npos && line.find("ACTIVE") != std::string::npos &&
            line.find(" READ ") != std::string::npos && line.find(file) != std::string::npos)
            return true;
    return false;
}

int RunInChild(int (*fn)(void *), void *arg)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn(arg));
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int RunAsNobody(int (*fn)(void *), void *arg)
{
    const passwd *nobody = getpwnam("nobody");
    if (!nobody)
        return -1;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(255);
        _exit(fn(arg));
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace testfiles
