// Paths pasted as people paste them: quoted, with a line break, ~/ or a file:// URI. A
// path that names a file as typed is always taken as typed.
#include "DialogFixture.h"

#include "res/StringTable.h"
#include "ui/PastedPath.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <fstream>

namespace {

class PastedPathTest : public DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("home"));
        m_home = std::make_unique<HomeFolder>(dir.filePath("home"));
    }
    void TearDown() override
    {
        m_home.reset();
        QApplication::clipboard()->clear();
        DialogTest::TearDown();
    }

    // Into the box through the clipboard, over what stood there, then Enter.
    void PasteAndCalculate(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(Path(), Qt::LeftButton);
        QTest::keyClick(Path(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Path(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(Path()->text(), text);
        dlg->SetDlgItemText(IDC_MD5, "");
        QTest::keyClick(Path(), Qt::Key_Return);
    }

    std::unique_ptr<HomeFolder> m_home;
};

} // namespace

TEST_F(PastedPathTest, EachPastedFormNamesItsFile)
{
    const QString d = dir.path();
    MakeFile("a b.txt", "spaced");
    MakeFile("home/h.txt", "at home");
    MakeFile("tail ", "the name ends in a space");
    MakeFile("tail", "the name without it");
    std::ofstream(d.toStdString() + "/lat\xE9.bin", std::ios::binary) << "latin";

    struct Row
    {
        QString pasted;
        std::string result;
        QString pathAfter; // the box once the calculation started or was refused
    };
    const QString spaced = d + "/a b.txt";
    const Row rows[] = {
        {"'" + spaced + "'", Md5("spaced"), spaced},
        {"\"" + spaced + "\"", Md5("spaced"), spaced},
        {spaced + "\n", Md5("spaced"), spaced},
        {spaced + "  ", Md5("spaced"), spaced},
        {"  '" + spaced + "'\r\n", Md5("spaced"), spaced},
        {"~/h.txt", Md5("at home"), d + "/home/h.txt"},
        {"'~/h.txt'", Md5("at home"), d + "/home/h.txt"},
        {"file://" + d + "/a%20b.txt", Md5("spaced"), spaced},
        {"file://" + d + "/lat%e9.bin\n", Md5("latin"), d + QStringLiteral("/lat\uFFFD.bin")},
        // Named as typed: the space is part of the name.
        {d + "/tail ", Md5("the name ends in a space"), d + "/tail "},
        // Still nothing: the messages for the path as typed.
        {"'" + d + "/missing'", res::LoadString(IDS_BAD_PATH), "'" + d + "/missing'"},
        {d + "/missing\n", res::LoadString(IDS_NOT_FOUND), d + "/missing\n"},
        {"file://elsewhere" + d + "/a%20b.txt", res::LoadString(IDS_BAD_PATH), "file://elsewhere" + d + "/a%20b.txt"},
        {"'" + d + "/a b.txt", res::LoadString(IDS_BAD_PATH), "'" + d + "/a b.txt"},
    };
    for (const Row &row : rows) {
        PasteAndCalculate(row.pasted);
        EXPECT_EQ(Path()->text(), row.pathAfter) << row.pasted.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == row.result; }, 30000))
            << row.pasted.toStdString() << ": " << ResultText();
        ASSERT_TRUE(WaitIdle()) << row.pasted.toStdString();
    }
}

TEST(PastedPath, OnlyWholeFormsAreUndone)
{
    struct Row
    {
        const char *text;
        const char *meant; // empty: no other form
    };
    const Row rows[] = {
        {"/a", ""},
        {"\"/a'", ""},
        {"'", ""},
        {"''", ""},
        {" \n", ""},
        {"'/a '", "/a "},
        {"~", "/home/u"},
        {"~user/a", ""},
        {"/x/~/a", ""},
        {"file:///a%2Fb", "/a/b"},
        {"FILE:///a", "/a"},
        {"file://host/a", ""},
        {"\t/a\r\n", "/a"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PastedPath(row.text, "/home/u"), row.meant) << row.text;
}
