// digest-bench FILE [--repeat N]
//
// Digests FILE with the engine N times (default 5) and, interleaved with those
// runs, hashes as many bytes of an in-memory buffer with the same MD5 provider:
// the most this CPU can hash. Prints the result, the size, both medians in MB/s
// (10^6 bytes) and their ratio. The engine counts its bytes and checks for a stop
// request as it does under the window.

#include "digest/DigestProgress.h"
#include "digest/FileDigest.h"
#include "platform/sys/Md5Provider.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Larger than the CPU's caches, like file data coming from the page cache; fixed,
// so that the program's peak memory does not depend on the file.
constexpr std::size_t kBufferBytes = std::size_t(64) << 20;
constexpr std::size_t kPiece = 65536;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Hashes `bytes` bytes of the buffer, in view-sized pieces, and returns the time taken.
double HashFromMemory(const std::vector<unsigned char> &buffer, std::uint64_t bytes)
{
    const Clock::time_point start = Clock::now();
    sys::CryptContext *context = nullptr;
    sys::CryptHash *hash = nullptr;
    if (!sys::CryptAcquireContext(&context) || !sys::CryptCreateHash(context, &hash)) {
        std::fprintf(stderr, "digest-bench: the MD5 provider is not available\n");
        std::exit(2);
    }
    std::size_t at = 0;
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kPiece));
        if (at + n > buffer.size())
            at = 0;
        sys::CryptHashData(hash, buffer.data() + at, n);
        at += n;
        left -= n;
    }
    unsigned char value[sys::MD5_HASH_LENGTH];
    std::size_t length = sizeof value;
    sys::CryptGetHashParam(hash, value, &length);
    sys::CryptDestroyHash(hash);
    sys::CryptReleaseContext(context);
    return Seconds(start);
}

int Usage()
{
    std::fprintf(stderr, "usage: digest-bench FILE [--repeat N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string path;
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
            if (repeat < 1)
                return Usage();
        } else if (path.empty()) {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path.empty())
        return Usage();

    std::error_code error;
    std::uint64_t bytes = std::filesystem::file_size(path, error);
    if (error) {
        std::fprintf(stderr, "digest-bench: %s: %s\n", path.c_str(), error.message().c_str());
        bytes = 0;
    }

    std::vector<unsigned char> buffer(kBufferBytes);
    std::uint32_t seed = 12345;
    for (unsigned char &byte : buffer) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }

    std::string result;
    std::vector<double> engine, limit;
    CDigestProgress progress;
    for (int run = 0; run < repeat; ++run) {
        const Clock::time_point start = Clock::now();
        CFileDigest digest;
        digest.SetProgress(&progress);
        result = digest.DigestFile(path);
        engine.push_back(Seconds(start));
        limit.push_back(HashFromMemory(buffer, bytes));
    }

    const double engineMbs = bytes / Median(engine) / 1e6;
    const double limitMbs = bytes / Median(limit) / 1e6;
    std::printf("result: %s\n", result.c_str());
    std::printf("bytes: %llu\n", static_cast<unsigned long long>(bytes));
    std::printf("engine_mb_s: %.1f\n", engineMbs);
    std::printf("limit_mb_s: %.1f\n", limitMbs);
    std::printf("ratio: %.3f\n", limitMbs > 0 ? engineMbs / limitMbs : 0.0);
    return 0;
}
