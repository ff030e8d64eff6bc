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

std::optional<GroupedDigest> ReadGroupedDigest(std::string_view text, std::size_t pos)
{
    constexpr std::size_t kLongest = DigestDigits(Algorithm::Sha512);
    // gpg indents a wrapped line under the first group; further blanks are not its.
    constexpr std::size_t kMostBlanks = 80;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string digits;
    std::size_t group = 0, end = pos, i = pos;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && !isSpace(text[j]) && j - i <= 8)
            ++j;
        const std::string_view token = text.substr(i, j - i);
        if (j < text.size() && !isSpace(text[j]))
            break; // a longer word: not a group
        if (!std::all_of(token.begin(), token.end(), [](char c) { return IsHexDigit(c); }))
            break;
        if (group == 0) {
            if (token.size() != 2 && token.size() != 4 && token.size() != 8)
                return std::nullopt;
            group = token.size();
        } else if (token.size() != group) {
            break;
        }
        if (digits.size() + group > kLongest)
            break;
        digits += token;
        end = j;
        std::size_t k = j;
        while (k < text.size() && k - j < kMostBlanks && isBlank(text[k]))
            ++k;
        if (k + 1 < text.size() && text[k] == '\r' && text[k + 1] == '\n')
            ++k;
        if (k < text.size() && text[k] == '\n') {
            const std::size_t lineStart = ++k;
            while (k < text.size() && k - lineStart < kMostBlanks && isBlank(text[k]))
                ++k;
        }
        if (k == j)
            break;
        i = k;
    }
    const std::optional<AnyDigest> digest = NormaliseAnyDigest(digits);
    if (!digest)
        return std::nullopt;
    return GroupedDigest{std::move(digest->digest), end};
}

std::optional<std::size_t> BlankToLineEnd(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
        ++pos;
    if (pos < text.size() && text[pos] != '\n')
        return std::nullopt;
    return pos;
}

} // namespace verify
