// The path box edited while a digest runs: the digest never lands beside another path, and
// nothing done meanwhile starts a second job or takes the notice away.
#include "DialogFixture.h"

#include "res/StringTable.h"

#include <QApplication>
#include <functional>

namespace {

const char *const kZeros256MiB = "1f5039e50bd66b290c56684d8550c6c2";

class EditDuringJobTest : public DialogTest
{
  protected:
    // A fresh window for each case of a table.
    void Reopen()
    {
        TearDown();
        SetUp();
    }
    void SelectAll()
    {
        QTest::mouseClick(Path(), Qt::LeftButton);
        QTest::keyClick(Path(), Qt::Key_A, Qt::ControlModifier);
    }
};

} // namespace

TEST_F(EditDuringJobTest, TheDigestIsShownOnlyBesideItsOwnPath)
{
    const std::string big = MakeSparseFile("big.bin", 256 << 20);
    MakeFile("big.bin.md5", QByteArray(kZeros256MiB) + "  big.bin\n"); // a verdict if shown
    const QByteArray data("the second file");
    const std::string other = MakeFile("other.txt", data);

    struct Row
    {
        const char *what;
        std::function<void()> act;
        std::string pathDuring; // the box once the action is done
        std::string resultDuring;
        bool bOwnPath; // the box names the running job's file when it ends
    };
    const std::string busy = res::LoadString(IDS_BUSY), notice = res::LoadString(IDS_CALCULATING);
    const Row rows[] = {
        {"another path typed over the whole text, then Enter",
         [&] {
             SelectAll();
             QTest::keyClicks(Path(), QString::fromStdString(other));
             QTest::keyClick(Path(), Qt::Key_Return);
         },
         other, notice, false},
        {"another path typed, no Enter",
         [&] {
             SelectAll();
             QTest::keyClicks(Path(), QString::fromStdString(other));
         },
         other, notice, false},
        {"the box emptied",
         [&] {
             SelectAll();
             QTest::keyClick(Path(), Qt::Key_Backspace);
         },
         "", notice, false},
        {"the box emptied, then a file dropped",
         [&] {
             SelectAll();
             QTest::keyClick(Path(), Qt::Key_Backspace);
             Drop({QString::fromStdString(other)});
         },
         "", busy, false},
        {"the OK command after an edit",
         [&] {
             Type("x");
             dlg->OnCommand(IDOK, BN_CLICKED);
         },
         big + "x", notice, false},
        {"edited and put back as it was",
         [&] {
             Type("x");
             QTest::keyClick(Path(), Qt::Key_Backspace);
         },
         big, notice, true},
    };
    for (const Row &row : rows) {
        Reopen();
        Drop({QString::fromStdString(big)});
        ASSERT_TRUE(dlg->IsCalculating()) << row.what;
        const auto running = dlg->GetWorkerEnd();

        // The worker hands its text over only when this thread next takes its events.
        row.act();
        EXPECT_EQ(PathText(), row.pathDuring) << row.what;
        EXPECT_EQ(ResultText(), row.resultDuring) << row.what;
        EXPECT_FALSE(Calculate()->isEnabled()) << row.what;
        EXPECT_EQ(dlg->GetWorkerEnd(), running) << row.what << ": no second job";

        ASSERT_TRUE(WaitIdle(60000)) << row.what;
        QCoreApplication::processEvents();
        EXPECT_EQ(PathText(), row.pathDuring) << row.what;
        EXPECT_EQ(ResultText(), row.bOwnPath ? kZeros256MiB : "") << row.what;
        EXPECT_EQ(!Result()->accessibleDescription().isEmpty(), row.bOwnPath) << row.what << ": the verdict";
        EXPECT_FALSE(dlg->IsShowingProgress()) << row.what;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("QuenloSumverav1.0")) << row.what;
        EXPECT_TRUE(Browse()->isEnabled()) << row.what;
        EXPECT_EQ(Calculate()->isEnabled(), !row.pathDuring.empty()) << row.what;

        // Calculating now digests the file the box names.
        if (row.pathDuring == other) {
            QTest::keyClick(Path(), Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5(data); }, 30000))
                << row.what << ": " << ResultText();
        }
    }
}
