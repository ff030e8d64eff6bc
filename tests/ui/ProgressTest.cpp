// A long digest's progress on the real dialog: the fill behind the notice, the title's
// percentage and the tooltip, gone with the result or an error; closing stops the digest;
// the focus comes back where it was.
#include "DialogFixture.h"

#include "digest/DigestProgress.h"
#include "platform/gui/Colour.h"
#include "platform/gui/FileDialog.h"
#include "res/StringTable.h"
#include "ui/ResultLook.h"

#include <QRegularExpression>
#include <QScreen>
#include <cmath>
#include <unistd.h>

namespace {

const QString kCaption = QStringLiteral("QuenloSumverav1.0");

QImage Shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The bar along the fill's upper edge on the box's face, as the palette gives it.
QColor FillBar()
{
    return ProgressBarColour(ToQColor(GetSysColor(COLOR_BTNFACE)),
                             QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

// Columns of the box's inside that hold the fill's colour, or its bar's: where the text
// covers the tint from the bar down, the bar still counts the column as filled.
int FillColumns(const QImage &shot, QColor tint, QColor bar = FillBar())
{
    int columns = 0;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 2; y < shot.height() - 2; ++y)
            if ((shot.pixel(x, y) & 0xFFFFFF) == (tint.rgb() & 0xFFFFFF) ||
                (shot.pixel(x, y) & 0xFFFFFF) == (bar.rgb() & 0xFFFFFF)) {
                ++columns;
                break;
            }
    return columns;
}

// The box as the screen last showed it, from the window's back buffer.
QImage OnScreen(QWidget *w)
{
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()
        ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

int CountBlue(const QImage &shot, int fromX, int toX)
{
    int n = 0;
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < shot.height(); ++y)
            n += (shot.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    return n;
}

// The percentage the title carries, or -1.
int TitlePercent(const QWidget *w)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)% - QuenloSumverav1\\.0$"));
    const QRegularExpressionMatch match = pattern.match(w->windowTitle());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool IsDigest(const std::string &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

} // namespace

TEST_F(DialogTest, ALongDigestShowsItsProgressUntilTheResultReplacesTheNotice)
{
    const std::string big = MakeSparseFile("long.bin", qint64(2) << 30);
    Type(big);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsShowingProgress());
    const std::string notice = res::LoadString(IDS_CALCULATING);

    int percent = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            percent = TitlePercent(dlg.get());
            return percent >= 20 && percent <= 80;
        },
        120000))
        << dlg->windowTitle().toStdString();
    // Sampled on the same tick as the title: no events in between.
    const QImage shot = Shot(Result());
    const QString tip = Result()->toolTip();

    EXPECT_EQ(ResultText(), notice) << "the notice stays, word for word";
    const QColor tint = ProgressTint(Result()->palette());
    const int inside = Result()->width() - 2;
    const int fill = FillColumns(shot, tint);
    EXPECT_GE(fill, inside * percent / 100 - 2) << percent << "%";
    EXPECT_LE(fill, inside * (percent + 1) / 100 + 2) << percent << "%";
    EXPECT_GT(CountBlue(shot, 1, fill), 40) << "the text is drawn over the fill";
    EXPECT_EQ((shot.pixel(inside - 2, 3) & 0xFFFFFF), (ToQColor(GetSysColor(COLOR_BTNFACE)).rgb() & 0xFFFFFF))
        << "beyond the fill the box is as always";

    EXPECT_TRUE(tip.startsWith(QStringLiteral("已计算："))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral(" / 2.15 GB（%1%）\n速度：").arg(percent))) << tip.toStdString();

    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() != notice; }, 300000));
    EXPECT_TRUE(IsDigest(ResultText())) << ResultText();
    EXPECT_EQ(dlg->windowTitle(), kCaption);
    EXPECT_EQ(Result()->toolTip(), QString());
    EXPECT_FALSE(dlg->IsShowingProgress());
    EXPECT_EQ(FillColumns(Shot(Result()), tint), 0);
}

TEST_F(DialogTest, AnErrorTextEndsTheProgressAsAResultDoes)
{
    const std::string big = MakeSparseFile("cut.bin", qint64(4) << 30);
    Type(big);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitlePercent(dlg.get()) >= 1; }, 120000));
    ASSERT_EQ(truncate(big.c_str(), 1), 0); // cut short under the digest
    const std::string notice = res::LoadString(IDS_CALCULATING);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ResultText() != notice; }, 300000));

    EXPECT_FALSE(ResultText().empty());
    EXPECT_FALSE(IsDigest(ResultText())) << ResultText();
    EXPECT_EQ(dlg->windowTitle(), kCaption);
    EXPECT_EQ(Result()->toolTip(), QString());
    EXPECT_EQ(FillColumns(Shot(Result()), ProgressTint(Result()->palette())), 0);
}

TEST_F(DialogTest, AFileBelowTheNoticeShowsNoProgress)
{
    const std::string file = MakeSparseFile("at-threshold.bin", 52428800);
    Type(file);
    QTest::keyClick(Path(), Qt::Key_Return);
    EXPECT_FALSE(dlg->IsShowingProgress());
    EXPECT_EQ(dlg->windowTitle(), kCaption);
    EXPECT_TRUE(QTest::qWaitFor([&] { return IsDigest(ResultText()); }, 60000));
    EXPECT_EQ(dlg->windowTitle(), kCaption);
}

// A drop during a long digest puts the busy message over the notice; the fill goes on
// behind it, since the digest it measures goes on.
TEST_F(DialogTest, TheFillGoesOnBehindTheBusyMessageOfADrop)
{
    const std::string big = MakeSparseFile("long.bin", qint64(16) << 30);
    Type(big);
    QTest::keyClick(Path(), Qt::Key_Return);
    int before = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (before = TitlePercent(dlg.get())) >= 0; }, 120000));
    Drop({QString::fromStdString(MakeFile("other.txt", "other"))});
    const std::string busy = res::LoadString(IDS_BUSY);
    ASSERT_EQ(ResultText(), busy);

    int percent = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            percent = TitlePercent(dlg.get());
            // Far enough for the fill to lie under the message's text.
            return percent >= std::max(before + 2, 20) || !dlg->IsShowingProgress();
        },
        300000))
        << dlg->windowTitle().toStdString();
    ASSERT_TRUE(dlg->IsShowingProgress()) << "the digest ended before the test looked";
    const QImage shot = Shot(Result());
    EXPECT_EQ(ResultText(), busy);
    const int inside = Result()->width() - 2;
    const int fill = FillColumns(shot, ProgressTint(Result()->palette()));
    EXPECT_GE(fill, inside * percent / 100 - 2) << percent << "%";
    EXPECT_LE(fill, inside * (percent + 1) / 100 + 2) << percent << "%";
    EXPECT_GT(CountBlue(shot, 1, fill), 40) << "the message is drawn over the fill";
}

// What the screen shows, not a fresh rendering: a box that was not repainted when its fill
// grew still shows the old fill here.
TEST_F(DialogTest, TheFillOnTheScreenGrowsAsTheDigestGoesOn)
{
    const std::string big = MakeSparseFile("long.bin", qint64(16) << 30);
    Type(big);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsShowingProgress());
    const QColor tint = ProgressTint(Result()->palette());

    int first = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first = FillColumns(OnScreen(Result()), tint);
            return first > 0 || !dlg->IsShowingProgress();
        },
        300000));
    ASSERT_GT(first, 0) << "the fill never reached the screen while the digest ran";
    int later = first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            later = FillColumns(OnScreen(Result()), tint);
            return later >= first + 4 || !dlg->IsShowingProgress();
        },
        300000));
    EXPECT_GE(later, first + 4) << "the fill on the screen stood still while the digest went on";
}

// A digest that would take many minutes: closing stops it before its next view, so the
// closing wait ends, and the stopped digest's text is never shown.
TEST_F(DialogTest, ClosingDuringALongDigestStopsItAndShowsNothing)
{
    const std::string huge = MakeSparseFile("huge.bin", qint64(1) << 40);
    Type(huge);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsCalculating());
    const auto end = dlg->GetWorkerEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TitlePercent(dlg.get()) >= 0; }, 10000));

    dlg->DestroyWindow();
    EXPECT_TRUE(end->HasEnded());
    EXPECT_EQ(end->ExitCode(), 1u) << "it found the window closing";
    EXPECT_EQ(dlg->GetStoredResult(), "") << "a stopped digest has no text";
    EXPECT_EQ(ResultText(), res::LoadString(IDS_CALCULATING)) << "nothing shown";
    const CDigestProgress &progress = dlg->GetDigestProgress();
    EXPECT_LT(progress.m_nBytesDone, progress.m_nBytesTotal) << "it stopped short of the end";
    EXPECT_FALSE(dlg->isVisible());
}

// Enter after a job does what it did before it: browse again after a browse, calculate
// again after a typed path, and never closes the window; Escape still does.
TEST_F(DialogTest, EnterAfterAJobDoesWhatItDidBeforeIt)
{
    const QByteArray data("again and again");
    const std::string file = MakeFile("again.txt", data);
    int browsed = 0;
    CFileDialog::SetTestHook([&](CFileDialog &fd) {
        ++browsed;
        fd.SetPathName(file);
        return int(IDOK);
    });

    ASSERT_EQ(dlg->focusWidget(), Browse());
    QTest::keyClick(Browse(), Qt::Key_Return);
    ASSERT_EQ(browsed, 1);
    ASSERT_TRUE(dlg->IsCalculating());
    EXPECT_NE(dlg->focusWidget(), Button(IDCANCEL)) << "not on Exit while the job runs";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ResultText(), Md5(data));
    EXPECT_EQ(dlg->focusWidget(), Browse());
    QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(browsed, 2) << "browsed again";
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_TRUE(WaitIdle());

    dlg->SetDlgItemText(IDC_PATH, "");
    Type(file);
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(dlg->focusWidget(), Path());
    QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dlg->IsCalculating()) << "calculated again";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ResultText(), Md5(data));
    EXPECT_EQ(browsed, 2);
    EXPECT_TRUE(dlg->isVisible());

    QTest::keyClick(dlg->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible()) << "Escape still closes";
}

// The fill keeps the blue text readable (at least 4.5 : 1) and stands apart from the box's
// face by its colour, under a light, a dark and a high-contrast palette.
TEST(ProgressTint, ReadableUnderEveryPalette)
{
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto contrast = [&](QColor a, QColor b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    struct Row
    {
        const char *name;
        QColor face, highlight;
    };
    const Row rows[] = {
        {"light", QColor(239, 239, 239), QColor(48, 140, 198)},
        {"dark", QColor(53, 53, 53), QColor(42, 130, 218)},
        {"high contrast black", QColor(0, 0, 0), QColor(26, 235, 255)},
        {"high contrast white", QColor(255, 255, 255), QColor(55, 0, 110)},
        {"grey highlight", QColor(200, 200, 200), QColor(128, 128, 128)},
        {"blue highlight", QColor(239, 239, 239), QColor(0, 0, 255)},
    };
    for (const Row &row : rows) {
        QPalette palette;
        palette.setColor(QPalette::Button, row.face);
        palette.setColor(QPalette::Highlight, row.highlight);
        const QColor tint = ProgressTint(palette);
        EXPECT_GE(contrast(tint, QColor(0, 0, 255)), 4.5) << row.name;
        const double distance = std::hypot(tint.red() - row.face.red(), tint.green() - row.face.green(),
                                           tint.blue() - row.face.blue());
        EXPECT_GE(distance, 40) << row.name << ": the fill must show";
    }
}
