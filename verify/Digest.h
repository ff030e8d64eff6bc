#pragma once

#include "verify/Algorithm.h"

#include <optional>
#include <string>
#include <string_view>

namespace verify {

// An MD5 digest written out: 32 hexadecimal digits.
constexpr std::size_t kDigestDigits = 32;

// Inline: the parsers ask it of every byte of a checksum file.
inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the text is a digest as the engine writes it: its algorithm's number of
// lowercase hex digits, nothing else.
bool IsDigestText(std::string_view text, Algorithm algorithm = Algorithm::Md5);

// The algorithm's number of hex digits of either case, in lower case; none for anything else.
std::optional<std::string> NormaliseDigest(std::string_view text, Algorithm algorithm = Algorithm::Md5);

// A run of hex digits of either case as long as some algorithm's digest, in lower case,
// with that algorithm; none for anything else.
struct AnyDigest
{
    Algorithm algorithm;
    std::string digest;
};
std::optional<AnyDigest> NormaliseAnyDigest(std::string_view text);

} // namespace verify
