// Checksum-file contents: the GNU and BSD forms, escapes, and which lines speak of the file.
#include "verify/ChecksumFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string kDigest = "d41d8cd98f00b204e9800998ecf8427e";
const std::string kOther = "900150983cd24fb0d6963f7d28e17f72";

} // namespace

TEST(ChecksumLine, GnuAndBsdForms)
{
    struct Row
    {
        const char *what;
        std::string line;
        std::optional<std::string> name; // none: the line is not a checksum line
    };
    const Row rows[] = {
        {"GNU text", kDigest + "  a.iso", "a.iso"},
        {"GNU binary", kDigest + " *a.iso", "a.iso"},
        {"one space", kDigest + " a.iso", "a.iso"},
        {"a tab", kDigest + "\t a.iso", "a.iso"},
        {"upper-case digest", "D41D8CD98F00B204E9800998ECF8427E  a.iso", "a.iso"},
        {"CRLF", kDigest + "  a.iso\r\n", "a.iso"},
        {"leading blanks", "  " + kDigest + "  a.iso", "a.iso"},
        {"spaces kept in the name", kDigest + "   a b.iso ", " a b.iso "},
        {"a path", kDigest + "  ./dl/a.iso", "./dl/a.iso"},
        {"escaped backslash", "\\" + kDigest + "  a\\\\b.iso", "a\\b.iso"},
        {"escaped line feed", "\\" + kDigest + "  a\\nb.iso", "a\nb.iso"},
        {"escaped carriage return", "\\" + kDigest + " *a\\rb.iso", "a\rb.iso"},
        {"backslash kept without the mark", kDigest + "  a\\nb.iso", "a\\nb.iso"},
        {"unknown escape", "\\" + kDigest + "  a\\tb.iso", std::nullopt},
        {"escape cut short", "\\" + kDigest + "  ab.iso\\", std::nullopt},
        {"BSD", "MD5 (a.iso) = " + kDigest, "a.iso"},
        {"BSD, brackets in the name", "MD5 (a (1).iso) = " + kDigest, "a (1).iso"},
        {"BSD, escaped", "\\MD5 (a\\nb.iso) = " + kDigest, "a\nb.iso"},
        {"OpenSSL", "MD5(a.iso)= " + kDigest, "a.iso"},
        {"SHA-256 BSD", "SHA256 (a.iso) = " + kDigest + kDigest, std::nullopt},
        {"SHA-1 GNU", "da39a3ee5e6b4b0d3255bfef95601890afd80709  a.iso", std::nullopt},
        {"comment", "# " + kDigest + "  a.iso", std::nullopt},
        {"no name", kDigest + " ", std::nullopt},
        {"no blank after the digest", kDigest + "a.iso", std::nullopt},
        {"short digest", kDigest.substr(1) + "  a.iso", std::nullopt},
        {"not hex", "z41d8cd98f00b204e9800998ecf8427e  a.iso", std::nullopt},
        {"BSD without the digest", "MD5 (a.iso) = ", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows) {
        const std::optional<verify::ChecksumLine> parsed = verify::ParseChecksumLine(row.line);
        ASSERT_EQ(parsed.has_value(), row.name.has_value()) << row.what;
        if (parsed) {
            EXPECT_EQ(parsed->name, *row.name) << row.what;
            EXPECT_EQ(parsed->digest, kDigest) << row.what;
        }
    }
}

TEST(ChecksumLine, NameStandsForTheFileOrARelativePathEndingInIt)
{
    EXPECT_TRUE(verify::NameStandsForFile("a.iso", "a.iso"));
    EXPECT_TRUE(verify::NameStandsForFile("./a.iso", "a.iso"));
    EXPECT_TRUE(verify::NameStandsForFile("dl/x/a.iso", "a.iso"));
    EXPECT_FALSE(verify::NameStandsForFile("/srv/a.iso", "a.iso")) << "absolute: somewhere else";
    EXPECT_FALSE(verify::NameStandsForFile("ba.iso", "a.iso"));
    EXPECT_FALSE(verify::NameStandsForFile("a.iso.sig", "a.iso"));
    EXPECT_FALSE(verify::NameStandsForFile("A.iso", "a.iso")) << "names are case-sensitive";
    EXPECT_FALSE(verify::NameStandsForFile("", "a.iso"));
}

TEST(ChecksumFile, WhatTheContentsSayOfTheFile)
{
    struct Row
    {
        const char *what;
        std::string contents;
        bool bNamedForFile;
        std::optional<std::string> digest;
    };
    const std::string gnu = kOther + "  b.iso\n" + kDigest + "  a.iso\n";
    const Row rows[] = {
        {"GNU list", gnu, false, kDigest},
        {"binary marks", kOther + " *b.iso\n" + kDigest + " *a.iso\n", false, kDigest},
        {"BSD list", "MD5 (b.iso) = " + kOther + "\nMD5 (a.iso) = " + kDigest + "\n", false, kDigest},
        {"CRLF, no final line break", kOther + "  b.iso\r\n" + kDigest + "  a.iso", false, kDigest},
        {"upper case", "MD5 (a.iso) = D41D8CD98F00B204E9800998ECF8427E\n", false, kDigest},
        {"bad lines around", "garbage\n\n# comment\n" + kDigest + "  a.iso\nmore garbage\n", false, kDigest},
        {"escaped name", "\\" + kDigest + "  a\\\\.iso\n", false, std::nullopt},
        {"the name in another folder", kDigest + "  pool/main/a.iso\n", false, kDigest},
        {"the very name before the path", kOther + "  old/a.iso\n" + kDigest + "  a.iso\n", false, kDigest},
        {"two paths that disagree", kOther + "  x/a.iso\n" + kDigest + "  y/a.iso\n", false, std::nullopt},
        {"the name twice, agreeing", kDigest + "  a.iso\n" + kDigest + " *a.iso\n", false, kDigest},
        {"the name twice, disagreeing", kDigest + "  a.iso\n" + kOther + "  a.iso\n", false, std::nullopt},
        {"other files only", kOther + "  b.iso\n", false, std::nullopt},
        {"an absolute path", kDigest + "  /srv/a.iso\n", false, std::nullopt},
        {"digest only, named for the file", kDigest + "\n", true, kDigest},
        {"digest only, upper case, blanks", "  D41D8CD98F00B204E9800998ECF8427E \r\n", true, kDigest},
        {"digest only in a list", kDigest + "\n", false, std::nullopt},
        {"named for the file, a GNU line", kDigest + "  a.iso\n", true, kDigest},
        {"named for the file, another name", kDigest + "  renamed.iso\n", true, std::nullopt},
        {"two bare digests", kDigest + "\n" + kOther + "\n", true, std::nullopt},
        {"empty", "", true, std::nullopt},
        {"binary junk", std::string("\0\xff\x01\n\x80", 5), true, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(verify::DigestForFile(row.contents, "a.iso", row.bNamedForFile), row.digest) << row.what;

    EXPECT_EQ(verify::DigestForFile("\\" + kDigest + "  a\\\\.iso\n", "a\\.iso", false), kDigest)
        << "an escaped name stands for the unescaped file name";
    EXPECT_EQ(verify::DigestForFile("\\" + kDigest + "  a\\nb\n", "a\nb", false), kDigest);
}
