// File names that are no UTF-8: dropped or browsed, they are digested byte for byte and
// shown as a file manager shows them.
#include "DialogFixture.h"

#include "platform/gui/FileDialog.h"
#include "res/StringTable.h"

#include <fstream>

namespace {

const QString kShown = QStringLiteral("lat\uFFFD.bin"); // both names below look like this

class FileNameBytesTest : public DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Two names a display turns into the same text, with different contents.
        latin = Make("lat\xE9.bin", "e-acute in Latin-1");
        other = Make("lat\xE8.bin", "e-grave in Latin-1");
        Make("lat\xE9.bin.md5", Md5("e-acute in Latin-1") + "  lat\xE9.bin\n");
    }

    std::string Make(const std::string &name, const std::string &contents)
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    QString Shown() const { return dir.path() + "/" + kShown; }

    // The digest of the file arrived, beside the name as shown, with the verdict of the
    // checksum file beside it: every open used the name's own bytes.
    void ExpectDigestOfLatin(const char *how)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5("e-acute in Latin-1"); }, 30000))
            << how << ": " << ResultText();
        EXPECT_TRUE(WaitIdle()) << how;
        EXPECT_EQ(Path()->text(), Shown()) << how;
        EXPECT_FALSE(Result()->accessibleDescription().isEmpty()) << how << ": the checksum file was read";
    }

    std::string latin, other;
};

} // namespace

TEST_F(FileNameBytesTest, ADropKeepsTheBytesOfItsUri)
{
    for (const char *uri : {"file://%1/lat%E9.bin", "file://%1/lat%e9.bin"}) {
        DropUriList(QString::fromLatin1(uri).arg(dir.path()).toUtf8() + "\r\n");
        ExpectDigestOfLatin(uri);
    }
    // The name that looks the same is another file.
    DropUriList("file://" + dir.path().toUtf8() + "/lat%E8.bin\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5("e-grave in Latin-1"); }, 30000))
        << ResultText();
    EXPECT_EQ(Path()->text(), Shown());
}

TEST_F(FileNameBytesTest, TheFileDialogsChoiceKeepsItsBytes)
{
    CFileDialog::SetTestHook([&](CFileDialog &fd) {
        fd.SetPathName(latin);
        return int(IDOK);
    });
    QTest::mouseClick(Browse(), Qt::LeftButton);
    ExpectDigestOfLatin("browsed");

    // Unedited, the box still names the same bytes: Enter digests them again.
    dlg->SetDlgItemText(IDC_MD5, "");
    QTest::mouseClick(Path(), Qt::LeftButton);
    QTest::keyClick(Path(), Qt::Key_Return);
    ExpectDigestOfLatin("calculated again");

    // Edited, the box names what it shows: no file has that name.
    Type("x");
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_NOT_FOUND));
    // Put back as it was shown, it names the bytes again.
    QTest::keyClick(Path(), Qt::Key_Backspace);
    QTest::keyClick(Path(), Qt::Key_Return);
    ExpectDigestOfLatin("put back");
}
