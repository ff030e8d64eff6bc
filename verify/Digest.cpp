#include "verify/Digest.h"

#include <algorithm>

namespace verify {

bool IsDigestText(std::string_view text, Algorithm algorithm)
{
    return text.size() == DigestDigits(algorithm) && std::all_of(text.begin(), text.end(), [](char c) {
               return IsHexDigit(c) && !(c >= 'A' && c <= 'F');
           });
}

std::optional<std::string> NormaliseDigest(std::string_view text, Algorithm algorithm)
{
    if (text.size() != DigestDigits(algorithm) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return IsHexDigit(c); }))
        return std::nullopt;
    std::string digest(text);
    for (char &c : digest)
        if (c >= 'A' && c <= 'F')
            c = char(c - 'A' + 'a');
    return digest;
}

std::optional<AnyDigest> NormaliseAnyDigest(std::string_view text)
{
    const std::optional<Algorithm> algorithm = AlgorithmForDigits(text.size());
    if (!algorithm)
        return std::nullopt;
    std::optional<std::string> digest = NormaliseDigest(text, *algorithm);
    if (!digest)
        return std::nullopt;
    return AnyDigest{*algorithm, std::move(*digest)};
}

} // namespace verify
