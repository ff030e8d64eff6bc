// look-bench [FILES] [--repeat N]
//
// What the look for checksum files beside a file costs the worker after the digest: makes
// a temporary folder with FILES other files (default 10000), an MD5SUMS and a
// "<file>.md5", then times the look N times (default 5) and prints the median, the first
// (cold) run and what was found.

#include "verify/ChecksumFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char **argv)
{
    long files = 10000, repeat = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1L, std::atol(argv[++i]));
        else
            files = std::max(0L, std::atol(argv[i]));
    }
    char pattern[] = "/tmp/look-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    for (long i = 0; i < files; ++i)
        std::ofstream(dir / ("file-" + std::to_string(i) + ".bin"));
    const std::string digest = "d41d8cd98f00b204e9800998ecf8427e";
    {
        std::ofstream sums(dir / "MD5SUMS");
        for (long i = 0; i < std::min(files, 5000L); ++i)
            sums << digest << "  file-" << i << ".bin\n";
        sums << digest << "  target.iso\n";
    }
    std::ofstream(dir / "target.iso.md5") << digest << "\n";
    std::ofstream(dir / "target.iso");

    std::vector<double> ms;
    std::size_t found = 0;
    for (long r = 0; r < repeat; ++r) {
        const auto start = Clock::now();
        found = verify::FindPublishedDigests((dir / "target.iso").string()).size();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("files: %ld\nfound: %zu\nfirst_ms: %.2f\nmedian_ms: %.2f\n", files, found, first,
                ms[ms.size() / 2]);
    fs::remove_all(dir);
    return 0;
}
