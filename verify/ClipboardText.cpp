#include "verify/ClipboardText.h"

#include "verify/Digest.h"

namespace verify {
namespace {

// Letters, digits and the underscore make words; anything else (spaces, punctuation, a
// Chinese label) stands between them.
bool IsWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

std::optional<std::string> DigestInText(std::string_view text)
{
    if (text.size() > kMaxClipboardText)
        return std::nullopt;
    std::optional<std::string> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        // A longer hex word (another hash) or a word with other letters is not an MD5.
        if (std::optional<std::string> digest = NormaliseDigest(text.substr(i, end - i))) {
            if (found && *found != *digest)
                return std::nullopt;
            found = std::move(digest);
        }
        i = end;
    }
    return found;
}

} // namespace verify
