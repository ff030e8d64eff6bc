#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verify {

// An MD5 digest written out: 32 hexadecimal digits.
constexpr std::size_t kDigestDigits = 32;

bool IsHexDigit(char c);

// Whether the text is a digest as the engine writes it: 32 lowercase hex digits, nothing else.
bool IsDigestText(std::string_view text);

// 32 hex digits of either case, in lower case; none for anything else.
std::optional<std::string> NormaliseDigest(std::string_view text);

} // namespace verify
