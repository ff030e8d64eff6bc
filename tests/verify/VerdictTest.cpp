// The comparison: a match only when every source agrees.
#include "verify/Verdict.h"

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
