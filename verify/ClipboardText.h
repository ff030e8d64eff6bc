#pragma once

#include "verify/Verdict.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verify {

// Longer texts are no evidence: a digest worth comparing is never buried that deep.
constexpr std::size_t kMaxClipboardText = 1 << 20;

// The digests a text offers, at most one per algorithm, in the order of kAlgorithms, each
// with source Clipboard: for each algorithm exactly one run of its number of hex digits
// standing as a word (either case; the same run repeated counts once), whatever stands
// around it. None for an algorithm with no such run or two different runs; nothing at all
// for a text over the limit.
std::vector<Expected> DigestsInText(std::string_view text);

// The MD5 alone, by the same rules.
std::optional<std::string> DigestInText(std::string_view text);

} // namespace verify
