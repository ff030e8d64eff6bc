#include "verify/SignatureFiles.h"

#include "platform/sys/FolderFiles.h"
#include "verify/FilePath.h"

#include <optional>

namespace verify {

std::vector<std::string> DetachedSignatureNames(std::string_view signedName, bool bOverFile)
{
    static constexpr std::string_view kList[] = {".gpg", ".sign", ".sig", ".asc"};
    static constexpr std::string_view kFile[] = {".sig", ".asc", ".gpg"};
    std::vector<std::string> names;
    if (signedName.empty())
        return names;
    if (bOverFile)
        for (std::string_view ext : kFile)
            names.push_back(std::string(signedName) + std::string(ext));
    else
        for (std::string_view ext : kList)
            names.push_back(std::string(signedName) + std::string(ext));
    return names;
}

bool IsClearSigned(std::string_view contents)
{
    // Where the parser finds the wrapper: at the start of a line, after any leading blank text.
    constexpr std::string_view kBegin = "-----BEGIN PGP SIGNED MESSAGE-----";
    for (std::size_t at = contents.find(kBegin); at != std::string_view::npos; at = contents.find(kBegin, at + 1))
        if (at == 0 || contents[at - 1] == '\n')
            return true;
    return false;
}

std::vector<SignatureFile> FindSignatureFiles(const std::string &path, const std::vector<ChecksumList> &lists,
                                              std::size_t maxBytes)
{
    const std::string folder = FolderOf(path);
    const std::string fileName = FileNameOf(path);
    std::vector<SignatureFile> found;
    auto look = [&](const std::string &signedName, bool bOverFile) {
        for (const std::string &name : DetachedSignatureNames(signedName, bOverFile)) {
            std::optional<std::string> contents = sys::ReadSmallFile(InFolder(folder, name), maxBytes);
            if (contents && !contents->empty())
                found.push_back({name, signedName, bOverFile, std::move(*contents)});
        }
    };
    for (const ChecksumList &list : lists)
        look(list.name, false);
    look(fileName, true);
    return found;
}

} // namespace verify
