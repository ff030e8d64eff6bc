// The clipboard as evidence, on whichever platform the tests run: offscreen, and on a real X
// server (tests/xcb.sh), where another program (xclip) owns what it copies.
#include "VerdictFixture.h"

#include "platform/sys/MessageDigest.h"
#include "tests/platform/TestFiles.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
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

namespace {

std::string Sha(const QByteArray &data, QCryptographicHash::Algorithm algorithm)
{
    return QCryptographicHash::hash(data, algorithm).toHex().toStdString();
}

} // namespace

TEST_F(ClipboardVerdictTest, ASha256BesideTheFileOrOnTheClipboardGivesTheVerdictAndTheBoxKeepsTheMd5)
{
    const QByteArray data("a download of today");
    const std::string sha256 = Sha(data, QCryptographicHash::Sha256);
    const std::string other = Sha("something else", QCryptographicHash::Sha256);
    // A mismatch also names the file's own digest.
    const QString own = QStringLiteral("\n本文件的 SHA-256 为 %1").arg(QString::fromStdString(sha256));
    struct Row
    {
        const char *name;
        std::string sums;      // SHA256SUMS beside the file; empty: none
        std::string clipboard; // copied before the calculation; empty: nothing
        Look look;
        QString words;
    };
    const Row rows[] = {
        {"sums-match", sha256 + "  f.iso\n", "", Look::Match, QStringLiteral("与 SHA256SUMS 中的 SHA-256 记录相符")},
        {"sums-mismatch", other + "  f.iso\n", "", Look::Mismatch,
         QStringLiteral("与 SHA256SUMS 中的 SHA-256 记录不符，应为 %1").arg(QString::fromStdString(other)) + own},
        {"clip-match", "", "SHA256 (f.iso) = " + sha256, Look::Match, QStringLiteral("与剪贴板中的 SHA-256 相符")},
        {"clip-mismatch", "", other, Look::Mismatch,
         QStringLiteral("与剪贴板中的 SHA-256 不符，应为 %1").arg(QString::fromStdString(other)) + own},
        {"both", sha256 + "  f.iso\n", other, Look::Mismatch,
         QStringLiteral("与剪贴板中的 SHA-256 不符，应为 %1%2\n与 SHA256SUMS 中的 SHA-256 记录相符")
             .arg(QString::fromStdString(other), own)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Folder(row.name);
        const std::string file = MakeFile(QStringLiteral("%1/f.iso").arg(row.name), data);
        if (!row.sums.empty())
            MakeFile(QStringLiteral("%1/SHA256SUMS").arg(row.name), QByteArray::fromStdString(row.sums));
        CopyElsewhere(QString::fromStdString(row.clipboard.empty() ? "nothing to compare" : row.clipboard));
        Calculate(file);
        EXPECT_EQ(ResultText(), Md5(data)) << "the box shows the MD5 as ever";
        EXPECT_FALSE(dlg->GetVerdictWatch().IsReadingAgain()) << "had in the same read";
        EXPECT_EQ(Seen(), row.look);
        EXPECT_EQ(Result()->toolTip(), row.words);
        EXPECT_EQ(Result()->accessibleDescription(), row.words);
    }
}

TEST_F(ClipboardVerdictTest, ADigestCopiedAfterTheResultIsHadByASecondReadThenKept)
{
    const QByteArray data = QByteArray("read once more ").repeated(40000); // a few views
    const std::string file = MakeFile("again.iso", data), md5 = Md5(data);
    const std::string sha256 = Sha(data, QCryptographicHash::Sha256), sha512 = Sha(data, QCryptographicHash::Sha512);
    const CVerdictWatch &watch = dlg->GetVerdictWatch();
    const auto readDone = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.IsReadingAgain(); }, 60000));
        QCoreApplication::processEvents();
    };
    Calculate(file);
    ASSERT_EQ(Seen(), Look::None);
    ASSERT_EQ(watch.ReadsAgain(), 0u);

    // The box keeps the MD5 while the file is read again, and the verdict comes after.
    CopyElsewhere(QString::fromStdString(sha256));
    EXPECT_EQ(watch.ReadsAgain(), 1u);
    EXPECT_EQ(ResultText(), md5);
    readDone();
    EXPECT_EQ(ResultText(), md5);
    EXPECT_EQ(Seen(), Look::Match);
    EXPECT_EQ(Result()->toolTip(), QStringLiteral("与剪贴板中的 SHA-256 相符"));

    // The same digest again, in other words, costs nothing: it is known for this file.
    CopyElsewhere(QString::fromStdString("sha256: " + sha256));
    EXPECT_EQ(watch.ReadsAgain(), 1u);
    EXPECT_EQ(Seen(), Look::Match);
    // Another algorithm reads again; a wrong digest turns the box red once it is known.
    std::string wrong = sha512;
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    CopyElsewhere(QString::fromStdString(wrong));
    EXPECT_EQ(watch.ReadsAgain(), 2u);
    readDone();
    EXPECT_EQ(Seen(), Look::Mismatch);
    // A new calculation of the same unchanged file reads it once, for its MD5 only.
    Calculate(file);
    EXPECT_EQ(watch.ReadsAgain(), 2u);
    EXPECT_EQ(Seen(), Look::Mismatch);
}

namespace {

// The tooltips a widget is given, each as it is set.
class ToolTipLog : public QObject
{
  public:
    explicit ToolTipLog(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    QStringList tips;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::ToolTipChange)
            tips << m_widget->toolTip();
        return false;
    }

  private:
    QWidget *m_widget;
};

} // namespace

TEST_F(ClipboardVerdictTest, ASecondReadShowsItsProgressAsACalculationDoes)
{
    const QString caption = QStringLiteral("QuenloSumverav1.0");
    const std::string file = MakeSparseFile("progress.iso", qint64(256) << 20);
    Calculate(file);
    const std::string md5 = ResultText();
    const CVerdictWatch &watch = dlg->GetVerdictWatch();
    ASSERT_EQ(dlg->windowTitle(), caption);
    ASSERT_EQ(Result()->toolTip(), QString());

    // Every title as it is set, with what the window showed beside it: timing plays no part.
    struct Title
    {
        QString title;
        std::string box;
        bool reading;
    };
    std::vector<Title> titles;
    QObject::connect(dlg.get(), &QWidget::windowTitleChanged, dlg.get(), [&](const QString &title) {
        titles.push_back({title, ResultText(), watch.IsReadingAgain()});
    });
    ToolTipLog tips(Result());

    const std::string wrong(64, 'a');
    CopyElsewhere(QString::fromStdString(wrong));
    ASSERT_EQ(watch.ReadsAgain(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.IsReadingAgain(); }, 120000));
    QCoreApplication::processEvents();

    static const QRegularExpression percent(QStringLiteral("^\\d+% - QuenloSumverav1\\.0$"));
    ASSERT_FALSE(titles.empty()) << "the title never showed the read";
    EXPECT_TRUE(percent.match(titles.front().title).hasMatch()) << titles.front().title.toStdString();
    EXPECT_TRUE(titles.front().reading);
    EXPECT_EQ(titles.front().box, md5) << "the box keeps the MD5 meanwhile";
    EXPECT_EQ(titles.back().title, caption) << "the title is restored when it ends";
    EXPECT_FALSE(titles.back().reading);
    const bool tipShown = std::any_of(tips.tips.begin(), tips.tips.end(), [](const QString &tip) {
        return tip.startsWith(QStringLiteral("已计算：")) && tip.contains(QStringLiteral("\n速度："));
    });
    EXPECT_TRUE(tipShown) << tips.tips.join(QStringLiteral(" | ")).toStdString();

    // Then the verdict, with the words of the verdict only.
    EXPECT_EQ(dlg->windowTitle(), caption);
    EXPECT_FALSE(dlg->IsShowingProgress());
    EXPECT_EQ(ResultText(), md5);
    EXPECT_EQ(Seen(), Look::Mismatch);
    EXPECT_EQ(Result()->toolTip(),
              QStringLiteral("与剪贴板中的 SHA-256 不符，应为 %1").arg(QString::fromStdString(wrong)));

}

TEST_F(ClipboardVerdictTest, ClosingStopsASecondReadAndWaitsForIt)
{
    const std::string file = MakeSparseFile("long.iso", qint64(256) << 20);
    Calculate(file);
    const CVerdictWatch &watch = dlg->GetVerdictWatch();
    CopyElsewhere(QString::fromStdString(std::string(64, 'a')));
    ASSERT_EQ(watch.ReadsAgain(), 1u);
    sys::FileKey key;
    ASSERT_TRUE(sys::GetFileKey(file, &key));

    ASSERT_TRUE(QTest::qWaitFor([&] { return testfiles::MappedInThisProcess(file); }, 60000)) << "read under way";

    dlg->DestroyWindow();
    // Gone only once the read has let go of the file, stopped long before its end.
    EXPECT_FALSE(testfiles::MappedInThisProcess(file));
    EXPECT_FALSE(watch.IsReadingAgain());
    EXPECT_EQ(watch.Cache().Get(key).count(verify::Algorithm::Sha256), 0u) << "it was not read to the end";
    EXPECT_EQ(watch.Cache().Get(key).count(verify::Algorithm::Md5), 1u) << "the calculation's own digest";
}
