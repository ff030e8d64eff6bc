// The clipboard as evidence, on whichever platform the tests run: offscreen, and on a real X
// server (tests/ui/xvfb.sh), where another program (xclip) owns what it copies.
#include "VerdictFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <csignal>
#include <memory>
#include <vector>

namespace {

bool OnX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

class ClipboardVerdictTest : public VerdictTest
{
  protected:
    void TearDown() override
    {
        CClipboardReader::SetGiveUpAfter(std::chrono::seconds(2));
        for (const std::unique_ptr<QProcess> &owner : m_owners) {
            if (owner->state() != QProcess::NotRunning) {
                ::kill(pid_t(owner->processId()), SIGKILL);
                owner->waitForFinished(30000);
            }
        }
        VerdictTest::TearDown();
    }

    // Another program copies the text. On X, xclip owns it and answers for it until the next
    // copy; elsewhere the platform keeps the clipboard in this process, and the test's copy is
    // as foreign to the dialog as any.
    QProcess *CopyElsewhere(const QString &text)
    {
        QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
        QProcess *owner = nullptr;
        if (OnX()) {
            m_owners.push_back(std::make_unique<QProcess>());
            owner = m_owners.back().get();
            owner->start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
            EXPECT_TRUE(owner->waitForStarted(30000));
            owner->write(text.toUtf8());
            owner->closeWriteChannel();
        } else {
            QApplication::clipboard()->setText(text);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 30000)) << "the copy was not heard";
        WaitForReads();
        return owner;
    }

    // Until every clipboard read has been answered or given up.
    void WaitForReads()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->GetVerdictWatch().PendingClipboardReads() == 0; }, 30000));
        QCoreApplication::processEvents();
    }

    void CopyFromTheBox()
    {
        QTest::mouseClick(Result(), Qt::LeftButton);
        QTest::keyClick(Result(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Result(), Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::processEvents();
        WaitForReads();
    }

    std::vector<std::unique_ptr<QProcess>> m_owners;
};

} // namespace

TEST_F(ClipboardVerdictTest, OurOwnCopyIsIgnoredAndEveryOtherProgramsCopyCounts)
{
    const QByteArray data("copied out and back in");
    const std::string file = MakeFile("own.bin", data), digest = Md5(data);
    Calculate(file);

    CopyFromTheBox();
    ASSERT_EQ(QApplication::clipboard()->text().toStdString(), digest);
    EXPECT_EQ(Seen(), Look::None) << "our own copy is no evidence";

    // The box keeps the focus and its text selected while another program copies the same
    // digest: that copy is evidence, and so is every later one.
    ASSERT_TRUE(Result()->hasSelectedText());
    CopyElsewhere(QString::fromStdString(digest));
    Result()->deselect(); // the selection's colour would hide the verdict's
    EXPECT_EQ(Seen(), Look::Match);
    CopyElsewhere(QString::fromLatin1(kOther));
    EXPECT_EQ(Seen(), Look::Mismatch);
    CopyElsewhere(QString::fromStdString("MD5 (own.bin) = " + digest));
    EXPECT_EQ(Seen(), Look::Match);

    // Our copy again, then another program's.
    CopyFromTheBox();
    Result()->deselect();
    EXPECT_EQ(Seen(), Look::None);
    CopyElsewhere(QString::fromLatin1(kOther));
    EXPECT_EQ(Seen(), Look::Mismatch);
}

TEST_F(ClipboardVerdictTest, AClipboardOwnerThatDoesNotAnswerNeitherFreezesTheWindowNorSpeaks)
{
    if (!OnX())
        GTEST_SKIP() << "only another program's clipboard can hang; here the platform keeps it in this process";
    const QByteArray data("an owner that hangs");
    const std::string file = MakeFile("hang.bin", data);
    Calculate(file);
    // Time enough for the window to show that it answers, however loaded the machine.
    CClipboardReader::SetGiveUpAfter(std::chrono::seconds(6));

    // A program takes the clipboard and stops before it is asked for the text.
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->blockSignals(true);
    m_owners.push_back(std::make_unique<QProcess>());
    QProcess *owner = m_owners.back().get();
    owner->start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
    ASSERT_TRUE(owner->waitForStarted(30000));
    owner->write(kOther);
    owner->closeWriteChannel();
    const auto ownerHasIt = [] {
        QProcess reader;
        reader.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        return reader.waitForFinished(30000) && reader.readAllStandardOutput() == kOther;
    };
    ASSERT_TRUE(QTest::qWaitFor(ownerHasIt, 30000));
    ASSERT_EQ(::kill(pid_t(owner->processId()), SIGSTOP), 0);
    clipboard->blockSignals(false);

    // The window looks at the clipboard again, as when it is activated, and goes on serving
    // its events while the read waits.
    int ticks = 0, ticksWhileWaiting = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (dlg->GetVerdictWatch().PendingClipboardReads() > 0)
            ++ticksWhileWaiting;
    });
    timer.start(10);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dlg.get(), &activate);
    EXPECT_EQ(dlg->GetVerdictWatch().PendingClipboardReads(), 1) << "the read was made on the window thread";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticksWhileWaiting >= 5; }, 30000));
    WaitForReads();
    timer.stop();
    EXPECT_GE(ticksWhileWaiting, 5);
    // Given up: no verdict and nothing said, though the owner holds a different digest.
    EXPECT_EQ(Seen(), Look::None);
    EXPECT_EQ(Result()->toolTip(), QString());
    CClipboardReader::SetGiveUpAfter(std::chrono::seconds(2));

    // With the hung owner gone, a new copy counts as ever.
    QSignalSpy changed(clipboard, &QClipboard::dataChanged);
    ::kill(pid_t(owner->processId()), SIGKILL);
    ASSERT_TRUE(owner->waitForFinished(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 30000)) << "its going was not heard";
    WaitForReads();
    CopyElsewhere(QString::fromLatin1(kOther));
    EXPECT_EQ(Seen(), Look::Mismatch);
}

TEST_F(ClipboardVerdictTest, AnOldCopyMayConfirmAMatchButNeverTurnsAnotherFileRed)
{
    const QByteArray a("file a"), b("file b"), c("file c");
    const std::string fileA = MakeFile("a.bin", a), fileB = MakeFile("b.bin", b), fileC = MakeFile("c.bin", c);
    const QString digestB = QString::fromStdString(Md5(b));

    // Copied before a result: speaks in full of the first result after it.
    CopyElsewhere(digestB);
    Calculate(fileA);
    EXPECT_EQ(Seen(), Look::Mismatch) << "fresh: red";
    // Once another file's result has been shown, the same copy is old.
    Calculate(fileC);
    EXPECT_EQ(Seen(), Look::None) << "old: never red";
    EXPECT_EQ(Result()->toolTip(), QString());
    Calculate(fileB);
    EXPECT_EQ(Seen(), Look::Match) << "old, and still a match";
    EXPECT_EQ(Result()->toolTip(), Words(IDS_VERDICT_CLIPBOARD_MATCH));
    // The files it spoke of in full keep it: the one it was first shown with.
    Calculate(fileA);
    EXPECT_EQ(Seen(), Look::Mismatch);

    // Copied again, it is fresh: for the result showing and for the next one.
    Calculate(fileC);
    ASSERT_EQ(Seen(), Look::None);
    CopyElsewhere(digestB);
    EXPECT_EQ(Seen(), Look::Mismatch) << "copied while this result showed";
    Calculate(fileB);
    EXPECT_EQ(Seen(), Look::Match);
    Calculate(fileA);
    EXPECT_EQ(Seen(), Look::None) << "after the first result after the copy";
    Calculate(fileC);
    EXPECT_EQ(Seen(), Look::Mismatch) << "showing when it was copied";
}
