/*
 * Checks that FileErrorText gives string-table words for exactly four CFileException causes and an
 * empty string for every other cause, and that CFileDigest::SetFileErrorText puts the same words
 * in place of whatever result the object held.
 */
#include "digest/FileDigest.h"
#include "digest/FileErrorText.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <gtest/gtest.h>

TEST(FileErrorText, FourCausesHaveWordsAndTheRestNone)
{
    struct Row
    {
        int cause;
        unsigned text; // 0: empty
    };
    // Only the four causes with a text ID get words; each row with a zero ID expects an empty
    // string.
    const Row rows[] = {
        {CFileException::fileNotFound, IDS_NOT_FOUND},
        {CFileException::badPath, IDS_BAD_PATH},
        {CFileException::accessDenied, IDS_ACCESS_DENIED},
        {CFileException::sharingViolation, IDS_IN_USE},
        {CFileException::none, 0},
        {CFileException::genericException, 0},
        {CFileException::tooManyOpenFiles, 0},
        {CFileException::invalidFile, 0},
        {CFileException::hardIO, 0},
        {CFileException::lockViolation, 0},
        {CFileException::diskFull, 0},
        {CFileException::endOfFile, 0},
    };
    for (const Row &row : rows) {
        CFileException e;
        e.m_cause = row.cause;
        // A zero ID means an empty string is expected.
        const std::string expected = row.text ? res::LoadString(row.text) : std::string();
        EXPECT_EQ(FileErrorText(e), expected) << row.cause;
        if (row.text) {
            EXPECT_FALSE(expected.empty());
        }

        // The engine gives the same words, replacing whatever it held.
        std::string earlier = "earlier";
        // Built from a text, the object starts out holding that text's digest. SetFileErrorText
        // must replace it, even with an empty string.
        CFileDigest digest(earlier);
        digest.SetFileErrorText(e);
        EXPECT_EQ(digest.GetResult(), expected) << row.cause;
    }
}
