// sumvera-gpgcheck: the program's signature checks, in a process of their own. It reads one
// request on standard input, checks each signature with gpg through GPGME in the private
// folder it is given, and writes each outcome to standard output as it comes. The program
// kills it, with every process it started, once its time is up.
#include "platform/sys/PgpWire.h"
#include "platform/sys/Fd.h"
#include "platform/gpgcheck/GpgmeVerify.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// gpg's own options in the private folder: the user's are never read, so nothing they say
// can make gpg fetch, import or write. The trust database is brought up to date where the
// user's is stale, on the copy alone.
constexpr char kOptions[] = "no-auto-key-retrieve\n"
                            "no-auto-key-import\n"
                            "keyserver-options no-auto-key-retrieve\n"
                            "disable-dirmngr\n"
                            "no-autostart\n"
                            "lock-never\n"
                            "no-random-seed-file\n"
                            "no-permission-warning\n";

// The user's files that gpg may read, copied into the private folder under the same names.
constexpr const char *kKeyringFiles[] = {"pubring.kbx", "pubring.gpg", "trustdb.gpg"};

bool ReadAll(int fd, std::string *bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, std::size_t(n));
    }
}

bool CopyFile(const std::string &from, const std::string &to)
{
    Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    std::string bytes;
    if (in.Get() < 0 || fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(in.Get(), &bytes))
        return false;
    Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    return out.Get() >= 0 && pgpwire::WriteAll(out.Get(), bytes);
}

// gnupg 2.4 may keep the keys in keyboxd's database, which the private copy cannot hold:
// every key would look unknown there.
bool UsesKeyboxd(const std::string &keyring)
{
    std::ifstream conf(keyring + "/common.conf");
    for (std::string line; std::getline(conf, line);) {
        std::istringstream words(line);
        std::string word;
        if (words >> word && word == "use-keyboxd")
            return true;
    }
    return false;
}

} // namespace
} // namespace sys

int main()
{
    using namespace sys;
    if (isatty(STDIN_FILENO)) {
        std::fputs("sumvera-gpgcheck is run by sumvera, which gives it its request on standard input\n", stderr);
        return 2;
    }
    std::string bytes;
    pgpwire::Request request;
    if (!ReadAll(STDIN_FILENO, &bytes) || !pgpwire::DecodeRequest(bytes, &request))
        return 2;
    bytes.clear();

    const std::string &home = request.privateHome;
    const std::string options = home + "/gpg.conf";
    Fd conf(open(options.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (conf.Get() < 0 || !pgpwire::WriteAll(conf.Get(), std::string(kOptions, sizeof kOptions - 1)))
        return 1;
    conf.Reset();
    const bool bKeyboxd = UsesKeyboxd(request.keyringHome);
    if (!bKeyboxd) {
        for (const char *name : kKeyringFiles)
            CopyFile(request.keyringHome + "/" + name, home + "/" + name);
    }
    const bool bGpgme = !bKeyboxd && StartGpgme(home, request.engine);
    if (!pgpwire::WriteAll(STDOUT_FILENO, pgpwire::AnswerStart()))
        return 1;
    for (const PgpCheck &check : request.checks) {
        const PgpOutcome outcome = bGpgme ? VerifyWithGpgme(check) : PgpOutcome();
        if (!pgpwire::WriteAll(STDOUT_FILENO, pgpwire::EncodeOutcome(outcome)))
            return 1;
    }
    return 0;
}
