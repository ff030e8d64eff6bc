#pragma once

#include "verify/Verdict.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace verify {

// How much a look beside the file may cost, whatever the folder holds.
struct Limits
{
    std::size_t maxFiles = 64;      // checksum files read
    std::size_t maxBytes = 1 << 20; // each; a larger one is skipped
    std::size_t maxListed = 20000;  // entries of the folder listing looked at
};

// A name in the folder that may hold the file's digest.
struct Candidate
{
    std::string name;
    bool bNamedForFile = false; // "<file name>.md5" or ".md5sum": may hold only a digest

    bool operator==(const Candidate &) const = default;
};

// The checksum files among a folder's names, in the order they are read: those named for
// the file ("<file name>.md5", ".md5sum", the extension in any case), then MD5SUMS,
// md5sums and md5sum.txt, then the other "*.md5" by name; at most `maxFiles`.
std::vector<Candidate> ChooseCandidates(const std::vector<std::string> &names, std::string_view fileName,
                                        std::size_t maxFiles);

// The digests that checksum files beside the file at `path` give for it, one per checksum
// file, in the order above. A checksum file that cannot be read, is too large or says
// nothing clear of the file is passed over. Reads the disk: never on the window thread.
std::vector<Expected> FindPublishedDigests(const std::string &path, const Limits &limits = {});

} // namespace verify
