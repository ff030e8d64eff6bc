// Where the file dialog opens: the folder of the path in the box when it exists, else the
// last folder browsed, else the home folder.
#include "DialogFixture.h"

#include "platform/gui/FileDialog.h"

#include <QDir>

namespace {

class BrowseFolderTest : public DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("home/docs"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("picked"));
        m_home = std::make_unique<HomeFolder>(dir.filePath("home"));
    }

    // Browses with the box as it stands; the file dialog chooses `choice` or is cancelled.
    // The folder it was opened in.
    std::string Browse(const std::string &choice = {})
    {
        std::string folder = "(not opened)";
        CFileDialog::SetTestHook([&](CFileDialog &fd) {
            folder = fd.m_ofn.lpstrInitialDir ? fd.m_ofn.lpstrInitialDir : "";
            if (choice.empty())
                return int(IDCANCEL);
            fd.SetPathName(choice);
            return int(IDOK);
        });
        QTest::mouseClick(DialogTest::Browse(), Qt::LeftButton);
        EXPECT_TRUE(WaitIdle());
        return folder;
    }

    std::string In(const char *name) const { return dir.filePath(name).toStdString(); }

    std::unique_ptr<HomeFolder> m_home;
};

} // namespace

TEST_F(BrowseFolderTest, TheBoxsFolderThenTheLastBrowsedThenHome)
{
    EXPECT_EQ(Browse(), In("home")) << "nothing in the box, nothing browsed";

    dlg->SetDlgItemText(IDC_PATH, In("sub/not-yet.iso"));
    EXPECT_EQ(Browse(), In("sub")) << "the folder exists, the file need not";
    dlg->SetDlgItemText(IDC_PATH, In("sub") + "/");
    EXPECT_EQ(Browse(), In("sub")) << "a folder named with its slash";
    dlg->SetDlgItemText(IDC_PATH, "'~/docs/x.iso'");
    EXPECT_EQ(Browse(), In("home/docs")) << "a path pasted in quotes with ~/";
    dlg->SetDlgItemText(IDC_PATH, In("missing/x.iso"));
    EXPECT_EQ(Browse(), In("home")) << "no such folder, nothing browsed";

    MakeFile("picked/a.txt", "a");
    EXPECT_EQ(Browse(In("picked/a.txt")), In("home"));
    EXPECT_EQ(Browse(), In("picked")) << "the box now holds the choice";
    dlg->SetDlgItemText(IDC_PATH, In("missing/x.iso"));
    EXPECT_EQ(Browse(), In("picked")) << "the last folder browsed";
    dlg->SetDlgItemText(IDC_PATH, "");
    EXPECT_EQ(Browse(), In("picked"));
    // A cancelled dialog browsed nowhere: the last folder stays.
    dlg->SetDlgItemText(IDC_PATH, In("sub/x"));
    EXPECT_EQ(Browse(), In("sub"));
    dlg->SetDlgItemText(IDC_PATH, "");
    EXPECT_EQ(Browse(), In("picked"));
}
