// Clipboard text as any program might offer it.
#include "verify/ClipboardText.h"
#include "verify/Digest.h"
#include "Require.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::vector<verify::Expected> found = verify::DigestsInText(text);
    // Each digest found stands in the text, in some case, its groups' blanks and line breaks
    // taken out.
    std::string lower;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            lower += c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c;
    Require(found.size() <= 4);
    for (std::size_t i = 0; i < found.size(); ++i) {
        Require(found[i].source == verify::Source::Clipboard);
        Require(verify::IsDigestText(found[i].digest, found[i].algorithm));
        // One per length, shortest first.
        Require(i == 0 || found[i - 1].digest.size() < found[i].digest.size());
        Require(lower.find(found[i].digest) != std::string::npos);
        // Known by length alone: the likeliest of its length.
        if (found[i].bByLength)
            Require(verify::AlgorithmForDigits(found[i].digest.size()) == found[i].algorithm);
        Require(found[i].lineName.size() <= text.size());
    }
    const std::optional<std::string> md5 = verify::DigestInText(text);
    const bool bMd5Found = !found.empty() && found.front().algorithm == verify::Algorithm::Md5;
    Require(md5.has_value() == bMd5Found);
    if (md5)
        Require(*md5 == found.front().digest);
    return 0;
}
