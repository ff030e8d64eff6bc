// A path as text: the names shown for bytes that are no UTF-8, and what a file:// URI names.
#include "platform/sys/PathText.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathText, DisplayNameShowsEachStrayByteAsAReplacementCharacter)
{
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Row
    {
        const char *what;
        std::string path, shown;
    };
    const Row rows[] = {
        {"ASCII", "/tmp/a b.iso", "/tmp/a b.iso"},
        {"UTF-8 of two, three and four bytes", "/\xC3\xA9/\xE4\xB8\xAD/\xF0\x9F\x98\x80", "/\xC3\xA9/\xE4\xB8\xAD/\xF0\x9F\x98\x80"},
        {"a Latin-1 byte", "/tmp/x/lat\xE9.bin", "/tmp/x/lat" + r + ".bin"},
        {"a sequence cut short, then ASCII", "a\xE9\xB8z", "a" + r + r + "z"},
        {"a sequence cut short at the end", "a\xF0\x9F\x98", "a" + r + r + r},
        {"a lone continuation byte", "\x80x", r + "x"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"the highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a zero byte is kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(sys::DisplayName(row.path), row.shown) << row.what;
}

TEST(PathText, FileUrisNameLocalPathsOnly)
{
    struct Row
    {
        const char *uri;
        bool bFileScheme;
        std::string path; // empty: no local file
    };
    const Row rows[] = {
        {"file:///tmp/x/lat%E9.bin", true, "/tmp/x/lat\xE9.bin"},
        {"file:///tmp/x/lat%e9.bin", true, "/tmp/x/lat\xE9.bin"},
        {"file:///a%2fb", true, "/a/b"},
        {"file:///a%zz%4", true, "/a%zz%4"},
        {"File://LOCALHOST/x", true, "/x"},
        {"file:/x", true, "/x"},
        {"file:///x#y?z", true, "/x"},
        {"file://host/x", true, ""},
        {"file://", true, ""},
        {"file:x", true, ""},
        {"files:///x", false, ""},
        {"/tmp/x", false, ""},
        {"http://localhost/x", false, ""},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(sys::LocalPathOfFileUri(row.uri), row.path) << row.uri;
        EXPECT_EQ(sys::IsFileUri(row.uri), row.bFileScheme) << row.uri;
    }
}
