// The comparison: a match only when every source agrees.
#include "verify/Verdict.h"

#include "TestDigests.h"

#include <gtest/gtest.h>

using verify::Expected;
using verify::Source;

namespace {

const std::string kDigest = "d41d8cd98f00b204e9800998ecf8427e";
const std::string kOther = "900150983cd24fb0d6963f7d28e17f72";
const Expected kClip{Source::Clipboard, "", kDigest};
const Expected kClipOther{Source::Clipboard, "", kOther};
const Expected kSums{Source::ChecksumFile, "MD5SUMS", kDigest};
const Expected kSumsOther{Source::ChecksumFile, "MD5SUMS", kOther};

} // namespace

TEST(Verdict, MatchOnlyWhenEverySourceAgrees)
{
    struct Row
    {
        const char *what;
        std::vector<Expected> expected;
        bool bEmpty, bMatch;
        std::vector<bool> each;
    };
    const Row rows[] = {
        {"nothing to compare with", {}, true, false, {}},
        {"clipboard agrees", {kClip}, false, true, {true}},
        {"clipboard differs", {kClipOther}, false, false, {false}},
        {"both agree", {kClip, kSums}, false, true, {true, true}},
        {"file differs", {kClip, kSumsOther}, false, false, {true, false}},
        {"clipboard differs, file agrees", {kClipOther, kSums}, false, false, {false, true}},
    };
    for (const Row &row : rows) {
        const verify::Verdict verdict = verify::Compare(kDigest, row.expected);
        EXPECT_EQ(verdict.IsEmpty(), row.bEmpty) << row.what;
        EXPECT_EQ(verdict.IsMatch(), row.bMatch) << row.what;
        ASSERT_EQ(verdict.items.size(), row.each.size()) << row.what;
        for (std::size_t i = 0; i < row.each.size(); ++i) {
            EXPECT_EQ(verdict.items[i].expected, row.expected[i]) << row.what;
            EXPECT_EQ(verdict.items[i].bMatch, row.each[i]) << row.what << " #" << i;
        }
    }
}

TEST(Verdict, NoVerdictForWhatIsNotADigest)
{
    for (const char *text : {"", "Error hashing data", "正在计算中,请稍候...", "File is empty",
                             "D41D8CD98F00B204E9800998ECF8427E", " d41d8cd98f00b204e9800998ecf8427e"})
        EXPECT_TRUE(verify::Compare(text, {kClip, kSums}).IsEmpty()) << text;
}

namespace {

using verify::Algorithm;

using testdigests::kSha1;
using testdigests::kSha256;
using testdigests::kSha256Other;
const Expected kSha256Sums{Source::ChecksumFile, "SHA256SUMS", Algorithm::Sha256, kSha256};
const Expected kSha256SumsOther{Source::ChecksumFile, "SHA256SUMS", Algorithm::Sha256, kSha256Other};
const Expected kSha256Clip{Source::Clipboard, "", Algorithm::Sha256, kSha256};
const Expected kSha1Clip{Source::Clipboard, "", Algorithm::Sha1, kSha1};

} // namespace

TEST(Verdict, EachAlgorithmAgainstItsOwnDigest)
{
    const verify::Digests all{{Algorithm::Md5, kDigest}, {Algorithm::Sha1, kSha1}, {Algorithm::Sha256, kSha256}};
    const verify::Digests md5Only{{Algorithm::Md5, kDigest}};
    struct Row
    {
        const char *what;
        verify::Digests digests;
        std::vector<Expected> expected;
        std::vector<bool> each; // per compared item, in order
        bool bMatch;
    };
    const Row rows[] = {
        {"SHA-256 agrees", all, {kSha256Sums}, {true}, true},
        {"SHA-256 differs", all, {kSha256SumsOther}, {false}, false},
        {"MD5 agrees, SHA-256 differs", all, {kSums, kSha256SumsOther}, {true, false}, false},
        {"every algorithm agrees", all, {kClip, kSha1Clip, kSha256Sums, kSha256Clip}, {true, true, true, true}, true},
        {"a SHA-256 not computed is left out", md5Only, {kSums, kSha256SumsOther}, {true}, true},
        {"only SHA-256 references, none computed", md5Only, {kSha256Sums}, {}, false},
        {"set against its own algorithm's digest, never the MD5", all,
         {Expected{Source::Clipboard, "", Algorithm::Sha1, kDigest}}, {false}, false},
    };
    for (const Row &row : rows) {
        const verify::Verdict verdict = verify::Compare(row.digests, row.expected);
        EXPECT_EQ(verdict.IsMatch(), row.bMatch) << row.what;
        ASSERT_EQ(verdict.items.size(), row.each.size()) << row.what;
        for (std::size_t i = 0; i < row.each.size(); ++i)
            EXPECT_EQ(verdict.items[i].bMatch, row.each[i]) << row.what << " #" << i;
    }
}

TEST(Verdict, NoVerdictWithoutAnMd5Digest)
{
    const std::vector<Expected> expected{kSha256Sums, kSums};
    for (const verify::Digests &digests :
         {verify::Digests{}, verify::Digests{{Algorithm::Sha256, kSha256}},
          verify::Digests{{Algorithm::Md5, "File is empty"}, {Algorithm::Sha256, kSha256}},
          verify::Digests{{Algorithm::Md5, "D41D8CD98F00B204E9800998ECF8427E"}, {Algorithm::Sha256, kSha256}}})
        EXPECT_TRUE(verify::Compare(digests, expected).IsEmpty());
    EXPECT_TRUE(verify::Compare(verify::Digests{{Algorithm::Md5, kDigest}, {Algorithm::Sha256, "error"}},
                                {kSha256Sums})
                    .IsEmpty())
        << "a SHA-256 that is not a digest is not compared";
}

TEST(Verdict, TheMd5ResultAloneComparesOnlyMd5References)
{
    const verify::Verdict verdict = verify::Compare(kDigest, {kSha256SumsOther, kSums});
    ASSERT_EQ(verdict.items.size(), 1u);
    EXPECT_EQ(verdict.items[0].expected, kSums);
    EXPECT_TRUE(verdict.IsMatch());
}

TEST(Algorithm, NamesAndLengthsShownToUsers)
{
    const std::tuple<Algorithm, const char *, std::size_t> rows[] = {{Algorithm::Md5, "MD5", 32},
                                                                     {Algorithm::Sha1, "SHA-1", 40},
                                                                     {Algorithm::Sha256, "SHA-256", 64},
                                                                     {Algorithm::Sha512, "SHA-512", 128}};
    for (const auto &[algorithm, name, digits] : rows) {
        EXPECT_STREQ(verify::AlgorithmName(algorithm), name);
        EXPECT_EQ(verify::DigestDigits(algorithm), digits) << name;
        EXPECT_EQ(verify::AlgorithmForDigits(digits), algorithm) << name;
    }
    for (std::size_t digits : {0, 31, 33, 48, 96, 127, 129})
        EXPECT_EQ(verify::AlgorithmForDigits(digits), std::nullopt) << digits;
}
