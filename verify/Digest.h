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

// A digest written in groups as `gpg --print-md` writes it: groups of 2, 4 or 8 hex digits of
// one size (MD5 in twos, SHA-1 in fours, the longer ones in eights), separated by blanks and
// wrapped over lines, the group at `pos` first. The digits in lower case and where the last
// group ends; none unless they make some algorithm's length.
struct GroupedDigest
{
    std::string digest;
    std::size_t end = 0;
};
std::optional<GroupedDigest> ReadGroupedDigest(std::string_view text, std::size_t pos);

// Where the line ends (its '\n', or the text's end) when only blanks and a carriage return
// stand from `pos` to there; none when something else does.
std::optional<std::size_t> BlankToLineEnd(std::string_view text, std::size_t pos);

} // namespace verify
