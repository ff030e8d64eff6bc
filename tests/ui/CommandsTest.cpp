// Typing, the keys, the buttons and the file dialog.
#include "DialogFixture.h"

#include "platform/gui/FileDialog.h"
#include "res/StringTable.h"

TEST_F(DialogTest, TypingTurnsCalculateOnAndEmptyingTurnsItOffAndClearsTheResult)
{
    QTest::keyClick(Path(), Qt::Key_A);
    EXPECT_TRUE(Calculate()->isEnabled()) << "the first character";
    dlg->SetDlgItemText(IDC_MD5, "old text");
    QTest::keyClick(Path(), Qt::Key_Backspace);
    EXPECT_FALSE(Calculate()->isEnabled());
    EXPECT_EQ(ResultText(), "");
}

TEST_F(DialogTest, SettingThePathRunsTheChangeHandlingBeforeTheSetterReturns)
{
    dlg->SetDlgItemText(IDC_PATH, "/x");
    EXPECT_TRUE(Calculate()->isEnabled());
    dlg->SetDlgItemText(IDC_PATH, "");
    EXPECT_FALSE(Calculate()->isEnabled());
}

TEST_F(DialogTest, EnterInThePathBoxCalculatesAndShowsTheDigest)
{
    const QByteArray data("The quick brown fox jumps over the lazy dog");
    const std::string file = MakeFile("fox.txt", data);
    QTest::mouseClick(Path(), Qt::LeftButton);
    Type(file);
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == "9e107d9d372bb6826bd81d3542a419d6"; }, 30000))
        << ResultText();
    EXPECT_TRUE(WaitIdle());
    EXPECT_TRUE(Browse()->isEnabled());
    EXPECT_TRUE(Calculate()->isEnabled());
    EXPECT_TRUE(dlg->isVisible()) << "OK never ends the dialog";
}

TEST_F(DialogTest, EnterWithCalculateOffDoesNothing)
{
    dlg->SetDlgItemText(IDC_MD5, "kept");
    QTest::mouseClick(Path(), Qt::LeftButton);
    QTest::keyClick(Path(), Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(ResultText(), "kept");
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(DialogTest, EscapeAndExitEndTheDialogWithCancel)
{
    QTest::keyClick(Path(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDCANCEL);

    dlg->show();
    ASSERT_TRUE(dlg->isVisible());
    QTest::mouseClick(Button(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDCANCEL);

    dlg->show();
    dlg->close(); // the close box
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDCANCEL);
}

TEST_F(DialogTest, BrowseConfirmedPutsThePathInAndCalculates)
{
    const QByteArray data("abc");
    const std::string file = MakeFile("abc.txt", data);
    dlg->SetDlgItemText(IDC_MD5, "previous");
    std::string title, filter;
    CFileDialog::SetTestHook([&](CFileDialog &fd) {
        title = fd.m_ofn.lpstrTitle ? fd.m_ofn.lpstrTitle : "";
        filter = fd.FilterText();
        fd.SetPathName(file);
        return int(IDOK);
    });
    QTest::mouseClick(Browse(), Qt::LeftButton);
    EXPECT_EQ(title, res::LoadString(IDS_BROWSE_TITLE));
    EXPECT_EQ(filter, "所有文件 (*.*)");
    EXPECT_EQ(PathText(), file);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5(data); }, 30000)) << ResultText();
}

TEST_F(DialogTest, BrowseCancelledChangesNothing)
{
    Type("/some/path");
    dlg->SetDlgItemText(IDC_MD5, "previous");
    CFileDialog::SetTestHook([](CFileDialog &) { return int(IDCANCEL); });
    QTest::mouseClick(Browse(), Qt::LeftButton);
    EXPECT_EQ(PathText(), "/some/path");
    EXPECT_EQ(ResultText(), "previous");
    EXPECT_FALSE(dlg->IsCalculating());
}

TEST_F(DialogTest, BrowsedNameThatDoesNotExistReachesThePreCheck)
{
    const std::string missing = dir.filePath("typed-name.bin").toStdString();
    CFileDialog::SetTestHook([&](CFileDialog &fd) {
        fd.SetPathName(missing);
        return int(IDOK);
    });
    QTest::mouseClick(Browse(), Qt::LeftButton);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_NOT_FOUND));
}
