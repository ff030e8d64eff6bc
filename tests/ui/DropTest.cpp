// Files dropped on the window: the one-file rule, the busy test, long paths.
#include "DialogFixture.h"

#include "platform/gui/DropFiles.h"
#include "res/StringTable.h"

#include <QDir>

TEST_F(DialogTest, DroppingOneFileFillsThePathAndCalculates)
{
    const QByteArray data("dropped file contents");
    const std::string file = MakeFile("one.txt", data);
    dlg->SetDlgItemText(IDC_MD5, "old");
    Drop({QString::fromStdString(file)});
    EXPECT_EQ(PathText(), file);
    EXPECT_EQ(ResultText(), "") << "emptied, and below the threshold nothing is written";
    EXPECT_FALSE(Calculate()->isEnabled()) << "the job runs";
    EXPECT_EQ(OutstandingDrops(), 0) << "released before the calculation";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5(data); }, 30000)) << ResultText();
    EXPECT_TRUE(WaitIdle());
    EXPECT_TRUE(Calculate()->isEnabled());
    EXPECT_TRUE(Browse()->isEnabled());
}

TEST_F(DialogTest, DroppingTwoFilesIsRefused)
{
    Type("/earlier/path");
    Drop({QString::fromStdString(MakeFile("a", "a")), QString::fromStdString(MakeFile("b", "b"))});
    EXPECT_EQ(ResultText(), res::LoadString(IDS_MULTI_DROP));
    EXPECT_EQ(PathText(), "");
    EXPECT_FALSE(Calculate()->isEnabled());
    EXPECT_FALSE(dlg->IsCalculating());
    EXPECT_EQ(OutstandingDrops(), 0);
}

TEST_F(DialogTest, DroppingDuringACalculationSaysBusyAndKeepsThePath)
{
    const std::string big = MakeSparseFile("big.bin", 256 << 20);
    const std::string other = MakeFile("other.txt", "other");
    Drop({QString::fromStdString(big)});
    ASSERT_TRUE(dlg->IsCalculating());
    EXPECT_EQ(ResultText(), res::LoadString(IDS_CALCULATING));

    Drop({QString::fromStdString(other)});
    EXPECT_EQ(ResultText(), res::LoadString(IDS_BUSY));
    EXPECT_EQ(PathText(), big);
    EXPECT_EQ(OutstandingDrops(), 0);

    // The running job's text replaces the message when it ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == "1f5039e50bd66b290c56684d8550c6c2"; }, 60000))
        << ResultText();
}

TEST_F(DialogTest, ADropAfterAnEditDuringACalculationSaysBusyToo)
{
    const std::string big = MakeSparseFile("big.bin", 256 << 20);
    const std::string other = MakeFile("other.txt", "other");
    Drop({QString::fromStdString(big)});
    ASSERT_TRUE(dlg->IsCalculating());
    const auto running = dlg->GetWorkerEnd();

    // Edited during the job, the box keeps Calculate off, and the job itself says it runs.
    QTest::keyClick(Path(), Qt::Key_X);
    EXPECT_FALSE(Calculate()->isEnabled());
    Drop({QString::fromStdString(other)});
    EXPECT_EQ(ResultText(), res::LoadString(IDS_BUSY));
    EXPECT_EQ(PathText(), big + "x");
    EXPECT_EQ(dlg->GetWorkerEnd(), running);
    EXPECT_EQ(OutstandingDrops(), 0);
    // The box names no file of the job's when it ends: its digest is not shown.
    EXPECT_TRUE(WaitIdle(60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ResultText(), "");
}

TEST_F(DialogTest, ALongDroppedPathIsTakenWhole)
{
    // Deeper than the 1023 bytes an old drop buffer held.
    QString folder = dir.path();
    while (folder.size() < 1500)
        folder += QStringLiteral("/") + QString(60, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/file.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("deep");
    file.close();

    Drop({path});
    EXPECT_EQ(Path()->text(), path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5("deep"); }, 30000)) << ResultText();
}
