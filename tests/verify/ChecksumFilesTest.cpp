// Checksum files beside the file, on real folders: which are read, in what order, and
// what is passed over.
#include "verify/ChecksumFiles.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testfiles::TempDir;
using testfiles::WriteFile;
using verify::Candidate;
using verify::Expected;
using verify::Source;

namespace {

const std::string kDigest = "d41d8cd98f00b204e9800998ecf8427e";
const std::string kOther = "900150983cd24fb0d6963f7d28e17f72";

Expected FromFile(const std::string &name, const std::string &digest)
{
    return {Source::ChecksumFile, name, digest};
}

} // namespace

TEST(ChecksumFiles, CandidatesInTheOrderTheyAreRead)
{
    const std::vector<std::string> names{"zz.md5",     "notes.txt", "a.iso",         "MD5SUMS",
                                         "a.iso.MD5",  "aa.md5",    "a.iso.md5sum",  "md5sum.txt",
                                         "SHA256SUMS", "b.iso.md5", "md5sums",       "a.iso.sha256",
                                         "A.ISO.md5",  ".md5",      "a.iso.md5.sig", "Md5Sum.TXT"};
    const std::vector<Candidate> expected{{"a.iso.MD5", true},   {"a.iso.md5sum", true},  {"a.iso.sha256", true},
                                          {"MD5SUMS", false},    {"Md5Sum.TXT", false},   {"SHA256SUMS", false},
                                          {"md5sum.txt", false}, {"md5sums", false},      {"A.ISO.md5", false},
                                          {"aa.md5", false},     {"b.iso.md5", false},    {"zz.md5", false}};
    EXPECT_EQ(verify::ChooseCandidates(names, "a.iso", 64), expected);
    EXPECT_EQ(verify::ChooseCandidates(names, "a.iso", 3),
              (std::vector<Candidate>{expected.begin(), expected.begin() + 3}));
    EXPECT_EQ(verify::ChooseCandidates({"x.md5"}, "x.md5", 64), std::vector<Candidate>{})
        << "not the file itself";
}

TEST(ChecksumFiles, EachChecksumFileThatNamesTheFileGivesItsDigest)
{
    TempDir dir;
    WriteFile(dir / "a.iso", "");
    WriteFile(dir / "a.iso.md5", kDigest + "\n");                             // digest only
    WriteFile(dir / "MD5SUMS", kOther + "  b.iso\n" + kDigest + " *a.iso\n"); // GNU list
    WriteFile(dir / "release.md5", "MD5 (dl/a.iso) = " + kOther + "\n");      // BSD, another folder
    WriteFile(dir / "b.iso.md5", kOther + "\n");                              // another file's
    WriteFile(dir / "md5sum.txt", "no checksums here\n");                     // nothing to say
    const std::vector<Expected> expected{FromFile("a.iso.md5", kDigest), FromFile("MD5SUMS", kDigest),
                                         FromFile("release.md5", kOther)};
    EXPECT_EQ(verify::FindPublishedDigests(dir / "a.iso"), expected);
}

TEST(ChecksumFiles, NothingBesideTheFileGivesNothing)
{
    TempDir dir;
    WriteFile(dir / "a.iso", "x");
    WriteFile(dir / "a.iso.sha256", kDigest + "\n");
    EXPECT_TRUE(verify::FindPublishedDigests(dir / "a.iso").empty());
    EXPECT_TRUE(verify::FindPublishedDigests(dir / "missing/a.iso").empty()) << "no folder";
}

TEST(ChecksumFiles, OversizedUnreadableAndSpecialFilesArePassedOver)
{
    TempDir dir;
    verify::Limits limits;
    limits.maxBytes = 4096;
    WriteFile(dir / "a.iso", "x");
    // Right contents, one byte too many.
    std::string big = kDigest + "  a.iso\n";
    big.resize(limits.maxBytes + 1, '\n');
    WriteFile(dir / "MD5SUMS", big);
    std::string fits = kOther + "  a.iso\n";
    fits.resize(limits.maxBytes, '\n');
    WriteFile(dir / "md5sums", fits);
    // A FIFO with no writer: opening it for reading would block for good.
    ASSERT_EQ(mkfifo((dir / "a.iso.md5").c_str(), 0600), 0);
    // A folder by a checksum file's name.
    ASSERT_EQ(mkdir((dir / "md5sum.txt").c_str(), 0700), 0);
    // Unreadable (skipped as root, who reads anything).
    WriteFile(dir / "locked.md5", kDigest + "  a.iso\n");
    ASSERT_EQ(chmod((dir / "locked.md5").c_str(), 0), 0);

    auto look =
        std::async(std::launch::async, [&] { return verify::FindPublishedDigests(dir / "a.iso", limits); });
    ASSERT_EQ(look.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "blocked on the FIFO";
    std::vector<Expected> expected{FromFile("md5sums", kOther)};
    if (geteuid() == 0)
        expected.push_back(FromFile("locked.md5", kDigest));
    EXPECT_EQ(look.get(), expected);
}

TEST(ChecksumFiles, AtMostTheLimitOfChecksumFilesIsRead)
{
    TempDir dir;
    WriteFile(dir / "a.iso", "x");
    for (int i = 0; i < 70; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.md5", i);
        WriteFile(dir / name, kDigest + "  a.iso\n");
    }
    EXPECT_EQ(verify::FindPublishedDigests(dir / "a.iso").size(), 64u);
}

TEST(ChecksumFiles, AHugeFolderStillFindsTheUsualNames)
{
    TempDir dir;
    verify::Limits limits;
    limits.maxListed = 10;
    WriteFile(dir / "a.iso", "x");
    for (int i = 0; i < 40; ++i)
        WriteFile(dir / ("f" + std::to_string(i)), "");
    WriteFile(dir / "MD5SUMS", kDigest + "  a.iso\n");
    WriteFile(dir / "a.iso.md5", kDigest + "\n");
    const std::vector<Expected> found = verify::FindPublishedDigests(dir / "a.iso", limits);
    EXPECT_EQ(found, (std::vector<Expected>{FromFile("a.iso.md5", kDigest), FromFile("MD5SUMS", kDigest)}));
}
