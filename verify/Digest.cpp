#include "verify/Digest.h"

#include <algorithm>

namespace verify {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDigestText(std::string_view text)
{
    return text.size() == kDigestDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return IsHexDigit(c) && !(c >= 'A' && c <= 'F');
           });
}

std::optional<std::string> NormaliseDigest(std::string_view text)
{
    if (text.size() != kDigestDigits || !std::all_of(text.begin(), text.end(), IsHexDigit))
        return std::nullopt;
    std::string digest(text);
    for (char &c : digest)
        if (c >= 'A' && c <= 'F')
            c = char(c - 'A' + 'a');
    return digest;
}

} // namespace verify
