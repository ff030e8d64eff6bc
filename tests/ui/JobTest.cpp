// The calculation job: one worker at a time, its hand-over to the window thread, closing.
#include "DialogFixture.h"

#include "digest/FileDigest.h"
#include "platform/gui/WinThread.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {
const char *const kZeros256MiB = "1f5039e50bd66b290c56684d8550c6c2";
}

TEST_F(DialogTest, OkDuringACalculationKeepsTheNoticeAndStartsNothing)
{
    const std::string big = MakeSparseFile("big.bin", 256 << 20);
    Type(big);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsCalculating());
    const auto running = dlg->GetWorkerEnd();

    QTest::keyClick(Path(), Qt::Key_End);
    QTest::keyClick(Path(), Qt::Key_X); // edited: Calculate stays off all the same
    EXPECT_FALSE(Calculate()->isEnabled());
    dlg->OnCommand(IDOK, BN_CLICKED);
    EXPECT_EQ(ResultText(), res::LoadString(IDS_CALCULATING));
    EXPECT_EQ(dlg->GetWorkerEnd(), running) << "no second worker";
    EXPECT_FALSE(Browse()->isEnabled());
    // Put back as it was, the box names the job's file again when it ends.
    QTest::keyClick(Path(), Qt::Key_Backspace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == kZeros256MiB; }, 60000)) << ResultText();
}

TEST_F(DialogTest, ADigestFailureShowsItsTextAndEndsTheJobNormally)
{
    // An empty file cannot be mapped: the engine answers with an error text.
    const std::string empty = MakeFile("empty.bin", QByteArray());
    const std::string expected = CFileDigest().DigestFile(empty);
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(expected.size(), 32u);
    Type(empty);
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == expected; }, 30000)) << ResultText();
    EXPECT_TRUE(WaitIdle());
    EXPECT_TRUE(Browse()->isEnabled());
    EXPECT_TRUE(Calculate()->isEnabled());
}

TEST_F(DialogTest, AWorkerThatCannotStartLeavesTheJobIdleWithBothButtonsOff)
{
    const QByteArray data("retry me");
    const std::string file = MakeFile("retry.txt", data);
    Type(file);
    AfxFailNextThreadStart();
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_FALSE(dlg->IsCalculating());
    EXPECT_FALSE(Browse()->isEnabled());
    EXPECT_FALSE(Calculate()->isEnabled());
    EXPECT_EQ(ResultText(), "") << "nothing is reported";

    // Typing turns Calculate on again and a later start runs; it brings browse back.
    QTest::keyClick(Path(), Qt::Key_Backspace);
    Type(file.substr(file.size() - 1));
    ASSERT_TRUE(Calculate()->isEnabled());
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5(data); }, 30000)) << ResultText();
    EXPECT_TRUE(WaitIdle());
    EXPECT_TRUE(Browse()->isEnabled());
}

TEST_F(DialogTest, TheResultArrivesWhileTheAboutBoxIsOpen)
{
    const QByteArray data("shown under a modal box");
    const std::string file = MakeFile("modal.txt", data);
    Type(file);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsCalculating());
    std::string seen;
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000);
        // Inside the About box's own loop the worker's hand-over is served.
        (void)QTest::qWaitFor([&] { return ResultText() == Md5(data); }, 30000);
        seen = ResultText();
        if (QWidget *about = QApplication::activeModalWidget())
            QTest::keyClick(about, Qt::Key_Escape);
    });
    dlg->GetSystemMenu(false)->FindItem(IDM_ABOUTBOX)->trigger();
    EXPECT_EQ(seen, Md5(data));
}

TEST_F(DialogTest, ClosingDuringAJobWaitsStoresTheTextAndShowsNothing)
{
    const std::string big = MakeSparseFile("big.bin", 256 << 20);
    Type(big);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsCalculating());
    const auto end = dlg->GetWorkerEnd();
    ASSERT_TRUE(end);

    dlg->DestroyWindow(); // the worker is far from done: this stops it and waits for it
    EXPECT_TRUE(end->HasEnded());
    EXPECT_EQ(end->ExitCode(), 1u) << "it found the window closing";
    EXPECT_TRUE(dlg->IsCalculating()) << "the job is left as it was";
    EXPECT_EQ(dlg->GetStoredResult(), "") << "a stopped digest stores no digest";
    EXPECT_EQ(ResultText(), res::LoadString(IDS_CALCULATING)) << "never shown";
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(DialogTest, ClosingWithoutAJobDoesNotWait)
{
    dlg->DestroyWindow();
    EXPECT_FALSE(dlg->GetWorkerEnd());
    EXPECT_TRUE(dlg->IsWindowDestroyed());
}

// Closing just as the worker hands its text over, over and over: every wait ends, and a
// dropped hand-over never reaches the box. Closing waits for a worker that is still
// recorded; one that has already marked the job idle has made its last use of the window
// and may still be on its way out of its thread when the window goes.
TEST(DialogClosing, AtTheHandOverNeverDeadlocks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("small");
    file.close();

    const int rounds = 150;
    int atHandOver = 0;
    for (int i = 0; i < rounds; ++i) {
        auto dlg = std::make_unique<CDigestDlg>();
        ASSERT_TRUE(dlg->Create());
        dlg->SetDlgItemText(IDC_PATH, path.toStdString());
        dlg->StartCalculation();
        ASSERT_TRUE(dlg->IsCalculating());
        const auto end = dlg->GetWorkerEnd();
        if (i % 3 != 2) {
            // The worker waits for this thread to show its text; take no events meanwhile.
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (!dlg->HasPendingCall() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            ASSERT_TRUE(dlg->HasPendingCall()) << "round " << i;
            ++atHandOver;
        } else {
            QCoreApplication::processEvents(); // wherever the worker happens to be
        }
        const auto started = std::chrono::steady_clock::now();
        dlg->DestroyWindow();
        ASSERT_TRUE(end->HasEnded() || !dlg->IsCalculating())
            << "round " << i << ": the window went while its worker still counted as running";
        ASSERT_LT(std::chrono::steady_clock::now() - started, 30s) << "round " << i;
        const std::string shown = GetWindowText(dlg->GetDlgItem(IDC_MD5));
        if (i % 3 != 2) {
            EXPECT_EQ(shown, "") << "a dropped hand-over shows nothing";
        }
        EXPECT_EQ(dlg->GetStoredResult(), "eb5c1399a871211c7e7ed732d15e3a8b" /* "small" */) << "round " << i;
        // The rest of its way touches nothing of the window (the sanitizer build sees
        // any such touch): the dialog goes first.
        dlg.reset();
        ASSERT_TRUE(end->WaitFor(120s)) << "round " << i << ": the worker never ended";
        if (i % 3 != 2) {
            EXPECT_EQ(end->ExitCode(), 0u) << "it had read the flag as clear";
        }
    }
    EXPECT_EQ(atHandOver, 100);
}
