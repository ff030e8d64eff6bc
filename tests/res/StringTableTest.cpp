#include "res/StringTable.h"
#include "res/resource.h"

#include <gtest/gtest.h>

// The texts the user reads, byte for byte: full-width punctuation where the
// program uses it, ASCII where it does not.
TEST(StringTable, TextsAreExact)
{
    struct Row
    {
        unsigned id;
        const char *text;
    };
    const Row rows[] = {
        {IDS_MULTI_DROP, "\xE6\x82\xA8\xE4\xB8\x8D\xE8\x83\xBD\xE6\x8B\x96\xE6\x8B\xBD\xE5\xA4\x9A"
                         "\xE4\xB8\xAA\xE6\x96\x87\xE4\xBB\xB6\xEF\xBC\x81^_^"},
        {IDS_ACQUIRE_CONTEXT_ERROR, "Error acquiring context"},
        {IDS_CREATE_HASH_ERROR, "Error creating hash"},
        {IDS_HASH_DATA_ERROR, "Error hashing data"},
        {IDS_GET_HASH_PARAM_ERROR, "Error getting hash param"},
        {IDS_CALCULATING, "\xE6\xAD\xA3\xE5\x9C\xA8\xE8\xAE\xA1\xE7\xAE\x97\xE4\xB8\xAD,"
                          "\xE8\xAF\xB7\xE7\xA8\x8D\xE5\x80\x99..."},
    };
    for (const Row &row : rows)
        EXPECT_EQ(res::LoadString(row.id), row.text) << "text " << row.id;
}

TEST(StringTable, FullWidthPunctuationWhereQuoted)
{
    // U+FF0C full-width comma and U+FF01 full-width exclamation mark.
    const std::string comma = "\xEF\xBC\x8C", bang = "\xEF\xBC\x81";
    for (unsigned id : {IDS_BAD_PATH, IDS_NOT_FOUND, IDS_IN_USE}) {
        const std::string text = res::LoadString(id);
        EXPECT_NE(text.find(comma), std::string::npos) << id;
        EXPECT_EQ(text.substr(text.size() - 3), bang) << id;
        EXPECT_EQ(text.find_first_of(",!"), std::string::npos) << id;
    }
    EXPECT_EQ(res::LoadString(IDS_ACCESS_DENIED).substr(res::LoadString(IDS_ACCESS_DENIED).size() - 3), bang);
    EXPECT_NE(res::LoadString(IDS_BUSY).find(comma), std::string::npos);
    EXPECT_EQ(res::LoadString(IDS_BUSY).substr(res::LoadString(IDS_BUSY).size() - 3), "...");
}

TEST(StringTable, UnknownNumberGivesEmptyText)
{
    EXPECT_EQ(res::LoadString(1), "");
    EXPECT_EQ(res::LoadString(0), "");
    EXPECT_EQ(res::LoadString(120), "");
}
