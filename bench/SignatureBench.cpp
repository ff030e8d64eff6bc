// signature-bench FILE [--repeat N]
//
// What checking publishers' signatures costs. Makes a key in a temporary GnuPG folder, then
//  - check_ms: the median of N checks of one signed list (detached), gpg's start included;
//  - the wait for a verdict on FILE (read once, as the worker does: the look beside it, the
//    digests, gpg's answer) with an unsigned MD5SUMS beside it and with the same list signed,
//    N times each, alternating, and the medians' ratio.
// FILE is reached through a link in the temporary folder; run it once before to cache it.

#include "job/FileDigests.h"
#include "job/PublishedLook.h"
#include "platform/sys/OpenPgp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// The worker's road for one file: the look (gpg started), the read, gpg's answer.
double Verdict(const std::string &path, std::size_t *pSignatures)
{
    const auto start = Clock::now();
    CPublishedLook look(path, nullptr);
    std::vector<verify::Algorithm> wanted;
    for (const verify::Expected &e : look.Provisional())
        wanted.push_back(e.algorithm);
    const CFileDigests digests = ComputeFileDigests(path, wanted, nullptr, nullptr);
    const CPublishedLook::Found found = look.Finish();
    *pSignatures = found.signatures.size();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    long repeat = 11;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1L, std::atol(argv[++i]));
        else
            file = argv[i];
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: signature-bench FILE [--repeat N]\n");
        return 2;
    }
    char pattern[] = "/tmp/signature-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern, home = dir / "gnupg";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_all);
    setenv("GNUPGHOME", home.c_str(), 1);
    const std::string gpg = "gpg --batch --yes --quiet --pinentry-mode loopback --passphrase '' ";
    fs::create_symlink(fs::absolute(file), dir / "target.iso");
    const std::string target = (dir / "target.iso").string();

    const CFileDigests digest = ComputeFileDigests(target, {}, nullptr, nullptr);
    std::ofstream(dir / "MD5SUMS") << digest.text << "  target.iso\n";
    if (!Run(gpg + "--quick-gen-key 'Bench <bench@example.org>' ed25519 sign never 2>/dev/null") ||
        !Run(gpg + "--detach-sign -o " + (dir / "signed.sig").string() + " " + (dir / "MD5SUMS").string())) {
        std::fprintf(stderr, "gpg failed\n");
        return 1;
    }

    sys::PgpCheck check;
    check.signature = ReadAll(dir / "signed.sig");
    check.signedData = ReadAll(dir / "MD5SUMS");
    std::vector<double> checks;
    for (long r = 0; r < repeat; ++r) {
        const auto start = Clock::now();
        const sys::PgpOutcome outcome = sys::CheckOpenPgp({check}).at(0);
        checks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (outcome.signatures.size() != 1 || outcome.signatures[0].status != sys::PgpSignature::Status::Good) {
            std::fprintf(stderr, "the signature did not check out\n");
            return 1;
        }
    }

    std::vector<double> unsigned_, signed_;
    std::size_t count = 0;
    for (long r = 0; r < repeat; ++r) {
        fs::remove(dir / "MD5SUMS.sig");
        unsigned_.push_back(Verdict(target, &count));
        fs::copy_file(dir / "signed.sig", dir / "MD5SUMS.sig");
        signed_.push_back(Verdict(target, &count));
    }
    std::printf("check_ms: %.1f\nunsigned_ms: %.1f\nsigned_ms: %.1f\nsignatures: %zu\nratio: %.3f\n", Median(checks),
                Median(unsigned_), Median(signed_), count, Median(signed_) / Median(unsigned_));
    Run("gpgconf --kill all");
    fs::remove_all(dir);
    return 0;
}
