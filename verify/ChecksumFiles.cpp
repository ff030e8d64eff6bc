#include "verify/ChecksumFiles.h"

#include "platform/sys/FolderFiles.h"
#include "verify/ChecksumFile.h"

#include <algorithm>
#include <array>

namespace verify {
namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

bool EndsWith(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Lists of several files, by their usual names.
constexpr std::array<std::string_view, 2> kListNames{"md5sums", "md5sum.txt"};

// 0: named for the file; 1: a list by its usual name; 2: another "*.md5"; -1: none.
int Rank(std::string_view name, std::string_view fileName)
{
    if (name == fileName)
        return -1;
    const std::string lower = Lower(name);
    if (name.size() > fileName.size() && name.substr(0, fileName.size()) == fileName) {
        const std::string ext = lower.substr(fileName.size());
        if (ext == ".md5" || ext == ".md5sum")
            return 0;
    }
    if (std::find(kListNames.begin(), kListNames.end(), lower) != kListNames.end())
        return 1;
    if (EndsWith(lower, ".md5") && lower.size() > 4)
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
