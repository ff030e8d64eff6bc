#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verify {

// Where an expected digest came from.
enum class Source { Clipboard, ChecksumFile };

// A digest that the file is expected to have: 32 lowercase hex digits, and where it was
// found (for a checksum file, the file's name in its folder).
struct Expected
{
    Source source = Source::Clipboard;
    std::string name;
    std::string digest;

    bool operator==(const Expected &) const = default;
};

// One expected digest set against the result.
struct Comparison
{
    Expected expected;
    bool bMatch = false;

    bool operator==(const Comparison &) const = default;
};

// What the result was compared with, each source in its order. A match only when there
// is at least one source and every one of them agrees.
struct Verdict
{
    std::vector<Comparison> items;

    bool IsEmpty() const { return items.empty(); }
    bool IsMatch() const;
};

// Sets the result against each expected digest. No verdict for a result that is not a
// digest (an error text, a message, the notice).
Verdict Compare(std::string_view result, const std::vector<Expected> &expected);

} // namespace verify
