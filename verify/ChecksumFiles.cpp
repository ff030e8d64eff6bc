#include "verify/ChecksumFiles.h"

#include "platform/sys/FolderFiles.h"
#include "verify/ChecksumFile.h"

#include <algorithm>

namespace verify {
namespace {

char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool EndsWithNoCase(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && EqualNoCase(s.substr(s.size() - end.size()), end);
}

// 0: named for the file; 1: a list by its usual name; 2: another "*.md5"; -1: none.
// Runs for every name in the folder, so it allocates nothing.
int Rank(std::string_view name, std::string_view fileName)
{
    if (name == fileName)
        return -1;
    if (name.size() > fileName.size() && name.substr(0, fileName.size()) == fileName) {
        const std::string_view ext = name.substr(fileName.size());
        if (EqualNoCase(ext, ".md5") || EqualNoCase(ext, ".md5sum"))
            return 0;
    }
    if (EqualNoCase(name, "md5sums") || EqualNoCase(name, "md5sum.txt"))
        return 1;
    if (name.size() > 4 && EndsWithNoCase(name, ".md5"))
        return 2;
    return -1;
}

} // namespace

std::vector<Candidate> ChooseCandidates(const std::vector<std::string> &names, std::string_view fileName,
                                        std::size_t maxFiles)
{
    std::vector<std::pair<int, const std::string *>> ranked;
    for (const std::string &name : names)
        if (const int rank = Rank(name, fileName); rank >= 0)
            ranked.emplace_back(rank, &name);
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : *a.second < *b.second;
    });
    std::vector<Candidate> chosen;
    for (const auto &[rank, name] : ranked) {
        if (chosen.size() == maxFiles)
            break;
        chosen.push_back({*name, rank == 0});
    }
    return chosen;
}

std::vector<Expected> FindPublishedDigests(const std::string &path, const Limits &limits)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<Expected> found;
    if (fileName.empty())
        return found;

    sys::FolderNames listing = sys::ListFolder(
        folder, limits.maxListed, [&](std::string_view name) { return Rank(name, fileName) >= 0; });
    if (!listing.bComplete) {
        // A huge folder: at least the usual names, looked up directly.
        for (std::string name : {fileName + ".md5", fileName + ".md5sum", std::string("MD5SUMS"),
                                 std::string("md5sums"), std::string("md5sum.txt")})
            if (std::find(listing.names.begin(), listing.names.end(), name) == listing.names.end())
                listing.names.push_back(std::move(name));
    }
    for (const Candidate &candidate : ChooseCandidates(listing.names, fileName, limits.maxFiles)) {
        const std::optional<std::string> contents =
            sys::ReadSmallFile(folder + "/" + candidate.name, limits.maxBytes);
        if (!contents)
            continue;
        if (std::optional<std::string> digest = DigestForFile(*contents, fileName, candidate.bNamedForFile))
            found.push_back({Source::ChecksumFile, candidate.name, std::move(*digest)});
    }
    return found;
}

} // namespace verify
