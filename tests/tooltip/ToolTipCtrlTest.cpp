#include "platform/gui/ToolTipCtrl.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "tests/tooltip/TipTestSupport.h"

#include <functional>
#include <memory>

namespace {

// An owner window with a button (the tool), an edit and bare surface, and the
// tooltip set up as the main dialog sets it up.
class ToolTipTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        owner->setGeometry(100, 100, 400, 200);
        button = new QPushButton("Help", owner.get());
        button->setGeometry(10, 10, 80, 24);
        edit = new QLineEdit(owner.get());
        edit->setGeometry(10, 50, 200, 24);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));

        tip = std::make_unique<CToolTipCtrl>();
        ASSERT_TRUE(tip->Create(owner.get()));
    }

    void TearDown() override
    {
        tip.reset();
        owner.reset();
        QCursor::setPos(0, 0);
    }

    void setUpLikeTheDialog()
    {
        ASSERT_TRUE(tip->AddTool(button, 1));
        tip->SetDelayTime(TTDT_AUTOMATIC, 0);
        tip->SetMaxTipWidth(2048);
        tip->SetTitle(TTI_INFO, res::LoadString(IDS_HELP_TITLE));
    }

    // The pointer goes to the point of the widget, and the move is relayed.
    void pointAt(QWidget *over, QPoint local = QPoint(5, 5))
    {
        const QPoint screen = over->mapToGlobal(local);
        QCursor::setPos(screen);
        QCoreApplication::processEvents();
        tip->RelayEvent(over, screen);
    }

    std::unique_ptr<QWidget> owner;
    QPushButton *button = nullptr;
    QLineEdit *edit = nullptr;
    std::unique_ptr<CToolTipCtrl> tip;
};

TEST_F(ToolTipTest, ToolWithoutTextShowsNothingUntilItGetsText)
{
    setUpLikeTheDialog();
    EXPECT_EQ(res::LoadString(1), "");
    EXPECT_EQ(tip->GetToolCount(), 1);
    EXPECT_EQ(tip->GetToolText(button), "");

    pointAt(button);
    pointAt(button, QPoint(20, 12));
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_FALSE(tip->GetTipWindow()->isVisible());

    tip->UpdateTipText(IDS_HELP_TEXT, button);
    EXPECT_EQ(tip->GetToolText(button), kHelpText);
    EXPECT_FALSE(tip->IsTipShown()) << "a new text waits for the next move";

    pointAt(button, QPoint(20, 12));
    ASSERT_TRUE(tip->IsTipShown());
    EXPECT_TRUE(tip->GetTipWindow()->isVisible());
    EXPECT_EQ(tip->GetShownTool(), button);
    EXPECT_EQ(tip->GetShownText(), kHelpText);
    EXPECT_EQ(tip->GetTitle(), kHelpTitle);
    EXPECT_EQ(tip->GetTitleIcon(), TTI_INFO);
}

TEST_F(ToolTipTest, RelayedMovesShowAndHideTheTip)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);

    struct Move
    {
        const char *where;
        QWidget *over;
        QPoint at;
        bool shown;
    };
    const Move moves[] = {
        {"on the tool", button, {40, 12}, true},
        {"elsewhere on the tool", button, {79, 23}, true},
        {"on the edit", edit, {5, 5}, false},
        {"back on the tool", button, {0, 0}, true},
        {"on the owner's surface", owner.get(), {300, 150}, false},
        {"on the tool once more", button, {10, 10}, true},
        {"a move over no widget", nullptr, {0, 0}, false},
    };
    for (const Move &move : moves) {
        if (move.over)
            pointAt(move.over, move.at);
        else
            tip->RelayEvent(nullptr, QPoint(0, 0));
        EXPECT_EQ(tip->IsTipShown(), move.shown) << move.where;
        EXPECT_EQ(tip->GetShownTool(), move.shown ? button : nullptr) << move.where;
    }
}

TEST_F(ToolTipTest, TipStaysPutWhileThePointerMovesOnTheTool)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    pointAt(button, QPoint(5, 5));
    ASSERT_TRUE(tip->IsTipShown());
    const QPoint first = tip->GetTipWindow()->pos();
    EXPECT_EQ(first.x(), button->mapToGlobal(QPoint(5, 5)).x());
    EXPECT_GT(first.y(), button->mapToGlobal(QPoint(5, 5)).y()) << "the tip stands below the pointer";

    pointAt(button, QPoint(60, 20));
    EXPECT_TRUE(tip->IsTipShown());
    EXPECT_EQ(tip->GetTipWindow()->pos(), first);
}

TEST_F(ToolTipTest, TipGoesWhenThePointerLeavesWithoutARelayedMove)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());

    // Resting on the tool keeps it.
    QTest::qWait(300);
    EXPECT_TRUE(tip->IsTipShown());

    // A fast move out of the window: nothing is relayed.
    QCursor::setPos(owner->geometry().bottomRight() + QPoint(50, 50));
    EXPECT_TRUE(waitFor([&] { return !tip->IsTipShown(); }));
}

TEST_F(ToolTipTest, TipGoesWithItsTool)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());

    button->hide();
    EXPECT_TRUE(waitFor([&] { return !tip->IsTipShown(); }));

    button->show();
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());
    delete button;
    button = nullptr;
    EXPECT_TRUE(waitFor([&] { return !tip->IsTipShown(); }));
    EXPECT_EQ(tip->GetShownTool(), nullptr);
}

TEST_F(ToolTipTest, RectangleToolCoversItsAreaWithExclusiveEdges)
{
    tip->SetDelayTime(TTDT_AUTOMATIC, 0);
    const RECT area{100, 100, 160, 130};
    ASSERT_TRUE(tip->AddTool(owner.get(), IDS_HELP_TEXT, &area, 7));
    EXPECT_EQ(tip->GetToolText(owner.get(), 7), kHelpText);
    EXPECT_EQ(tip->GetToolText(owner.get(), 0), "") << "the area tool is told apart by its id";

    struct Case
    {
        QPoint at;
        bool shown;
    };
    const Case cases[] = {{{100, 100}, true}, {{159, 129}, true}, {{160, 129}, false}, {{159, 130}, false},
                          {{99, 110}, false}, {{130, 99}, false}, {{130, 115}, true}};
    for (const Case &c : cases) {
        pointAt(owner.get(), c.at);
        EXPECT_EQ(tip->IsTipShown(), c.shown) << c.at.x() << "," << c.at.y();
    }
    pointAt(button);
    EXPECT_FALSE(tip->IsTipShown()) << "the area belongs to the owner, not to its children";
}

TEST_F(ToolTipTest, InactiveTooltipShowsNothing)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    EXPECT_TRUE(tip->IsActive());
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());

    tip->Activate(false);
    EXPECT_FALSE(tip->IsTipShown());
    pointAt(button, QPoint(30, 10));
    EXPECT_FALSE(tip->IsTipShown());

    tip->Activate(true);
    EXPECT_FALSE(tip->IsTipShown()) << "activating alone shows nothing";
    pointAt(button, QPoint(31, 10));
    EXPECT_TRUE(tip->IsTipShown());
    tip->Activate(true);
    EXPECT_TRUE(tip->IsTipShown()) << "activating again leaves a showing tip alone";
}

TEST_F(ToolTipTest, NewTextShowsAtOnceOnTheShowingTip)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());

    tip->UpdateTipText(IDS_HELP_TITLE, button);
    EXPECT_TRUE(tip->IsTipShown());
    EXPECT_EQ(tip->GetShownText(), kHelpTitle);

    tip->UpdateTipText(1, button);
    EXPECT_FALSE(tip->IsTipShown()) << "a tool without text shows no tip";
    EXPECT_EQ(tip->GetShownText(), "");

    tip->UpdateTipText(IDS_HELP_TEXT, edit);
    EXPECT_EQ(tip->GetToolText(edit), "") << "not a tool: nothing to update";
}

TEST_F(ToolTipTest, DelayTimes)
{
    EXPECT_EQ(tip->GetDelayTime(TTDT_INITIAL), 500);
    EXPECT_EQ(tip->GetDelayTime(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(tip->GetDelayTime(TTDT_RESHOW), 100);

    struct Case
    {
        unsigned kind;
        int time;
        int initial, autopop, reshow;
    };
    const Case cases[] = {
        {TTDT_AUTOMATIC, 0, 0, 0, 0},         {TTDT_AUTOMATIC, 100, 100, 1000, 20},
        {TTDT_AUTOMATIC, -1, 500, 5000, 100}, {TTDT_INITIAL, 7, 7, 5000, 100},
        {TTDT_AUTOPOP, 9, 7, 9, 100},         {TTDT_RESHOW, 3, 7, 9, 3},
        {TTDT_INITIAL, -1, 500, 9, 3},
    };
    for (const Case &c : cases) {
        tip->SetDelayTime(c.kind, c.time);
        EXPECT_EQ(tip->GetDelayTime(TTDT_INITIAL), c.initial) << c.kind << " " << c.time;
        EXPECT_EQ(tip->GetDelayTime(TTDT_AUTOPOP), c.autopop) << c.kind << " " << c.time;
        EXPECT_EQ(tip->GetDelayTime(TTDT_RESHOW), c.reshow) << c.kind << " " << c.time;
    }
}

TEST_F(ToolTipTest, InitialDelayWaitsForThePointerToRest)
{
    ASSERT_TRUE(tip->AddTool(button, IDS_HELP_TEXT));
    tip->SetDelayTime(TTDT_INITIAL, 200);
    pointAt(button);
    EXPECT_FALSE(tip->IsTipShown()) << "not before the initial delay";
    EXPECT_TRUE(waitFor([&] { return tip->IsTipShown(); }));

    // Leaving before the delay is up shows nothing.
    pointAt(edit);
    ASSERT_FALSE(tip->IsTipShown());
    tip->SetDelayTime(TTDT_INITIAL, 300);
    pointAt(button);
    pointAt(edit);
    QTest::qWait(600);
    EXPECT_FALSE(tip->IsTipShown());
}

TEST_F(ToolTipTest, TipWhoseTimeIsUpStaysAwayUntilThePointerComesBack)
{
    ASSERT_TRUE(tip->AddTool(button, IDS_HELP_TEXT));
    tip->SetDelayTime(TTDT_AUTOMATIC, 0);
    tip->SetDelayTime(TTDT_AUTOPOP, 100);
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());
    EXPECT_TRUE(waitFor([&] { return !tip->IsTipShown(); }));

    pointAt(button, QPoint(30, 10));
    EXPECT_FALSE(tip->IsTipShown()) << "still on the same tool";
    pointAt(owner.get(), QPoint(300, 150));
    pointAt(button);
    EXPECT_TRUE(tip->IsTipShown());
}

TEST_F(ToolTipTest, PopUpIsAToolTipWindowOwnedByTheOwner)
{
    QWidget *window = tip->GetTipWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowType(), Qt::ToolTip);
    EXPECT_EQ(window->parentWidget(), owner.get());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(tip->GetStyle(), 0u);
    EXPECT_FALSE(tip->Create(owner.get())) << "one window per tooltip";
}

TEST_F(ToolTipTest, OwnerGoingFirstTakesThePopUpWithIt)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    pointAt(button);
    ASSERT_TRUE(tip->IsTipShown());

    owner.reset();
    EXPECT_FALSE(tip->IsWindow());
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_EQ(tip->GetShownTool(), nullptr);
    tip->RelayEvent(nullptr, QPoint(1, 1));
    tip->Activate(true);
    EXPECT_FALSE(tip->SetTitle(TTI_INFO, "x"));
}

TEST(ToolTipWithoutWindow, DoesNothing)
{
    CToolTipCtrl tip;
    QWidget widget;
    EXPECT_FALSE(tip.IsWindow());
    EXPECT_FALSE(tip.Create(nullptr));
    EXPECT_FALSE(tip.IsWindow());
    EXPECT_FALSE(tip.AddTool(&widget, IDS_HELP_TEXT));
    EXPECT_EQ(tip.GetToolCount(), 0);
    EXPECT_FALSE(tip.SetTitle(TTI_INFO, "x"));
    tip.UpdateTipText(IDS_HELP_TEXT, &widget);
    tip.RelayEvent(&widget, QPoint(1, 1));
    EXPECT_FALSE(tip.IsTipShown());
    EXPECT_EQ(tip.GetTipWindow(), nullptr);
}

// The tip as it looks: the frame in the tooltip colours, the information icon on the title line.
class ToolTipLookTest : public ToolTipTest
{
  protected:
    QImage shownTip(int maxWidth, unsigned textId)
    {
        tip->SetMaxTipWidth(maxWidth);
        tip->UpdateTipText(textId, button);
        pointAt(edit);
        pointAt(button);
        EXPECT_TRUE(tip->IsTipShown());
        return tip->GetTipWindow()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Where the picture's opaque pixels appear unchanged in the image, if anywhere near the top left.
    static bool containsIcon(const QImage &image, const QImage &icon, QPoint *at)
    {
        for (int y = 0; y + icon.height() <= std::min(image.height(), 30); ++y)
            for (int x = 0; x + icon.width() <= std::min(image.width(), 30); ++x) {
                bool same = true;
                for (int iy = 0; same && iy < icon.height(); ++iy)
                    for (int ix = 0; same && ix < icon.width(); ++ix) {
                        const QRgb p = icon.pixel(ix, iy);
                        if (qAlpha(p) == 255 && image.pixel(x + ix, y + iy) != p)
                            same = false;
                    }
                if (same) {
                    *at = QPoint(x, y);
                    return true;
                }
            }
        return false;
    }
};

TEST_F(ToolTipLookTest, TitleLineWithTheInformationIconThenTheText)
{
    setUpLikeTheDialog();
    const QImage image = shownTip(2048, IDS_HELP_TEXT);

    const int size = tip->GetTipWindow()->style()->pixelMetric(QStyle::PM_SmallIconSize);
    const QImage icon = tip->GetTipWindow()
                            ->style()
                            ->standardIcon(QStyle::SP_MessageBoxInformation)
                            .pixmap(size, size)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    QPoint at;
    ASSERT_TRUE(containsIcon(image, icon, &at)) << "no information icon at the top left";

    // The text lies below the title line, and the bottom edge's inside is tooltip base.
    const QColor base = QToolTip::palette().color(QPalette::ToolTipBase);
    EXPECT_GT(image.height(), at.y() + size + QFontMetrics(QToolTip::font()).height());
    EXPECT_EQ(QColor(image.pixel(image.width() - 3, image.height() - 3)), base);

    // Without a title icon the picture is gone.
    tip->SetTitle(TTI_NONE, kHelpTitle);
    EXPECT_FALSE(containsIcon(shownTip(2048, IDS_HELP_TEXT), icon, &at));
}

TEST_F(ToolTipLookTest, TextStaysOnOneLineUnlessItPassesTheWidthLimit)
{
    setUpLikeTheDialog();
    // A text of one short word is one line high: the height to compare with.
    const int oneLine = shownTip(2048, IDS_BROWSE_TITLE).height();
    const QImage wide = shownTip(2048, IDS_HELP_TEXT);
    EXPECT_EQ(wide.height(), oneLine) << "text 112 stays on one line";
    EXPECT_GT(wide.width(),
              QFontMetrics(QToolTip::font()).horizontalAdvance(QString::fromStdString(kHelpText)));
    EXPECT_LE(wide.width(), 2048);

    const QImage narrow = shownTip(200, IDS_HELP_TEXT);
    EXPECT_LE(narrow.width(), 200);
    EXPECT_GE(narrow.height(), oneLine + 2 * QFontMetrics(QToolTip::font()).lineSpacing() - 2)
        << "the text wraps onto at least three lines";
}

TEST_F(ToolTipLookTest, TipStaysOnTheScreen)
{
    setUpLikeTheDialog();
    tip->UpdateTipText(IDS_HELP_TEXT, button);
    // Near the screen's bottom right corner.
    const QRect screen = owner->screen()->availableGeometry();
    owner->move(screen.right() - 95, screen.bottom() - 40);
    ASSERT_TRUE(waitFor([&] { return owner->pos() == QPoint(screen.right() - 95, screen.bottom() - 40); }))
        << owner->pos().x() << "," << owner->pos().y();
    pointAt(button, QPoint(40, 12));
    ASSERT_TRUE(tip->IsTipShown());
    const QRect shown = tip->GetTipWindow()->geometry();
    EXPECT_TRUE(screen.contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_LT(shown.bottom(), button->mapToGlobal(QPoint(40, 12)).y())
        << "above the pointer when below has no room";
}

} // namespace
