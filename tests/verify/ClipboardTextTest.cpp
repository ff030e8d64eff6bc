// What the clipboard's text offers as the published digest.
#include "verify/ClipboardText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const char *const kDigest = "d41d8cd98f00b204e9800998ecf8427e";
const char *const kOther = "900150983cd24fb0d6963f7d28e17f72";

struct Row
{
    const char *what;
    std::string text;
    std::optional<std::string> digest;
};

} // namespace

TEST(ClipboardText, OneDigestStandingAsAWord)
{
    const std::string d = kDigest;
    const Row rows[] = {
        {"bare", d, d},
        {"upper case", "D41D8CD98F00B204E9800998ECF8427E", d},
        {"mixed case", "D41d8CD98f00B204e9800998ECF8427e", d},
        {"padding and line breaks", "  \n\t" + d + " \r\n\n", d},
        {"a label", "MD5: " + d, d},
        {"a Chinese label", "MD5 校验值：" + d + "（请核对）", d},
        {"a GNU line", d + "  debian-12.iso\n", d},
        {"a binary GNU line", d + " *debian-12.iso", d},
        {"a BSD line", "MD5 (debian-12.iso) = " + d, d},
        {"in a URL", "https://example.org/get?md5=" + d + "&x=1", d},
        {"in a sentence", "The MD5 is " + d + ".", d},
        {"the same digest twice, cases differ", d + "\nMD5: D41D8CD98F00B204E9800998ECF8427E", d},
        {"two different digests", d + "  a.iso\n" + kOther + "  b.iso\n", std::nullopt},
        {"no digest", "nothing to see here", std::nullopt},
        {"empty", "", std::nullopt},
        {"31 digits", d.substr(1), std::nullopt},
        {"33 digits", d + "0", std::nullopt},
        {"a SHA-1", "da39a3ee5e6b4b0d3255bfef95601890afd80709", std::nullopt},
        {"a SHA-256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", std::nullopt},
        {"glued to a letter", "x" + d, std::nullopt},
        {"glued to an underscore", d + "_v2", std::nullopt},
        {"a non-hex letter inside", "d41d8cd98f00b204e9800998ecf8427g", std::nullopt},
        {"a SHA-256 beside an MD5", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 " + d,
         d},
    };
    for (const Row &row : rows)
        EXPECT_EQ(verify::DigestInText(row.text), row.digest) << row.what;
}

TEST(ClipboardText, AHugeTextIsNoEvidence)
{
    std::string text(verify::kMaxClipboardText - 40, ' ');
    text += kDigest;
    EXPECT_EQ(verify::DigestInText(text), kDigest) << "within the limit";
    text.append(100, ' ');
    EXPECT_EQ(verify::DigestInText(text), std::nullopt) << "over the limit";
}
