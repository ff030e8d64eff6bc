#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verify {

// Longer texts are no evidence: a digest worth comparing is never buried that deep.
constexpr std::size_t kMaxClipboardText = 1 << 20;

// The one MD5 digest that a text offers, in lower case: exactly one run of 32 hex digits
// standing as a word (either case; the same run repeated counts once), whatever stands
// around it. None for no such run, two different runs, or a text over the limit.
std::optional<std::string> DigestInText(std::string_view text);

} // namespace verify
