/*
 * Drives TestBanner's docking against a 300 x 200 parent. Attach enlarges the parent by the
 * banner's thickness on the chosen edge, shifts the parent's direct children away from that edge
 * and places the banner as a strip along it. SetSize and SetEdge only store values until a window
 * exists; after that they re-dock. Reposition stretches the strip across a parent that was resized
 * by other means. The expected rectangles are worked out from the starting geometry, so changing a
 * default size or margin means recomputing them.
 */
#include "Pixels.h"
#include "TestBanner.h"

#include "platform/gui/WindowRect.h"
#include "platform/gui/WndClass.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Control identifier passed to every Attach; the tests read it back through GetDlgCtrlID.
constexpr unsigned kBannerId = 0xFFF0;

// A top-level parent at (100, 120), 300 x 200, with two children; the second holds a
// grandchild.
struct Parent
{
    // With shown true the window is mapped before the banner attaches, so the rows also cover a
    // platform that adds a frame. A failed exposure is only reported as an expectation failure and
    // does not stop the test.
    explicit Parent(bool shown = false)
    {
        window.move(100, 120);
        window.resize(300, 200);
        a = new QPushButton(QStringLiteral("a"), &window);
        a->setGeometry(10, 20, 50, 30);
        b = new QWidget(&window);
        b->setGeometry(60, 70, 100, 80);
        grandchild = new QPushButton(QStringLiteral("g"), b);
        grandchild->setGeometry(5, 5, 20, 20);
        if (shown) {
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
    }
    // Screen rectangle of the whole window. Where the platform adds a frame it is wider than 300,
    // which is why the attach test compares differences.
    CRect Screen() const { return GetWindowRect(&window); }

    QWidget window;
    QWidget *a;
    QWidget *b;
    QWidget *grandchild;
};

// Position relative to the widget's own parent, as a CRect so it compares directly with the row
// data.
CRect Geometry(const QWidget *w)
{
    return CRect::FromQRect(w->geometry());
}

} // namespace

TEST(BannerLayout, FreshBannerDefaults)
{
    TestBanner banner;
    EXPECT_FALSE(banner.IsWindow());
    EXPECT_EQ(banner.GetAttachedParent(), nullptr);
    // A fresh banner already has thickness 150 but edge 0, as no side has been chosen yet.
    EXPECT_EQ(banner.GetSize(), 150);
    EXPECT_EQ(banner.GetEdge(), 0);
    EXPECT_EQ(banner.GetFillStyle(), BANNER_FILL_GRADIENT);
    EXPECT_EQ(banner.GetIconFlags(), BANNER_ICON_AFTER);
    EXPECT_EQ(banner.GetTitle(), QStringLiteral("This is the sample title"));
    EXPECT_TRUE(banner.GetCaption().isEmpty());
    EXPECT_EQ(banner.GetIcon(), nullptr);
    EXPECT_FALSE(banner.m_bOwnIcon);
    EXPECT_EQ(banner.GetBitmap(), nullptr);
    EXPECT_FALSE(banner.m_bOwnBitmap);
    EXPECT_NE(banner.m_pfnGradientFill, nullptr);
    EXPECT_EQ(banner.m_nMarginX, 5);
    EXPECT_EQ(banner.m_nMarginY, 3);
    EXPECT_EQ(banner.m_nCaptionGapX, 4);
    EXPECT_EQ(banner.m_nCaptionGapY, 10);
    EXPECT_EQ(banner.GetFillColour1(), 0xFFFFFFu);
    EXPECT_EQ(banner.GetFillColour2(), 0xC08080u);
    EXPECT_EQ(banner.GetEdgeColour(), 0u);
    EXPECT_EQ(banner.GetTitleColour(), 0u);
    EXPECT_EQ(banner.GetCaptionColour(), 0u);

    LOGFONT title, caption;
    banner.GetTitleFont(&title);
    banner.GetCaptionFont(&caption);
    EXPECT_EQ(title.lfHeight, -14);
    // Boldness comes from the face name here; lfWeight stays 0.
    EXPECT_STREQ(title.lfFaceName, "Tahoma Bold");
    EXPECT_EQ(title.lfWeight, 0);
    EXPECT_EQ(title.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(title.lfEscapement, 0);
    EXPECT_EQ(caption.lfHeight, -11);
    EXPECT_STREQ(caption.lfFaceName, "Tahoma");
    EXPECT_EQ(caption.lfWeight, 0);
}

TEST(BannerLayout, AttachOnEachEdge)
{
    struct Row
    {
        const char *name;
        int edge;
        int size;
        bool shown;
        CRect parent; // screen rectangle afterwards
        QPoint a, b;  // children afterwards
        CRect banner;
    };
    // Worked example for left 150: the parent grows from 300 to 450 wide, and both children move
    // right by 150, so a goes from (10, 20) to (160, 20). The strip fills x 0..150 over the full
    // height of 200. For right the children stay put and the strip takes x 300..450.
    const Row rows[] = {
        {"left",
         BANNER_LEFT,
         150,
         false,
         CRect(100, 120, 550, 320),
         {160, 20},
         {210, 70},
         CRect(0, 0, 150, 200)},
        {"top", BANNER_TOP, 80, false, CRect(100, 120, 400, 400), {10, 100}, {60, 150}, CRect(0, 0, 300, 80)},
        {"right",
         BANNER_RIGHT,
         150,
         false,
         CRect(100, 120, 550, 320),
         {10, 20},
         {60, 70},
         CRect(300, 0, 450, 200)},
        {"bottom",
         BANNER_BOTTOM,
         150,
         false,
         CRect(100, 120, 400, 470),
         {10, 20},
         {60, 70},
         CRect(0, 200, 300, 350)},
        {"left shown",
         BANNER_LEFT,
         150,
         true,
         CRect(100, 120, 550, 320),
         {160, 20},
         {210, 70},
         CRect(0, 0, 150, 200)},
        {"top shown",
         BANNER_TOP,
         80,
         true,
         CRect(100, 120, 400, 400),
         {10, 100},
         {60, 150},
         CRect(0, 0, 300, 80)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Parent p(row.shown);
        const CRect before = p.Screen();
        TestBanner banner;
        banner.SetSize(row.size);
        ASSERT_TRUE(banner.Attach(&p.window, row.edge, kBannerId));

        const CRect after = p.Screen();
        // Frame-independent: the top-left corner stays and the size grows by the thickness.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        // Growth is compared rather than absolute size, so a frame added by the platform does not
        // affect the check.
        EXPECT_EQ(after.Width() - before.Width(), row.parent.Width() - 300);
        EXPECT_EQ(after.Height() - before.Height(), row.parent.Height() - 200);
        if (before.Width() == 300) { // no frame where the platform has none
            EXPECT_EQ(after, row.parent);
        }

        EXPECT_EQ(p.a->pos(), row.a);
        EXPECT_EQ(p.b->pos(), row.b);
        // Only direct children move; the grandchild keeps its position inside b.
        EXPECT_EQ(p.grandchild->pos(), QPoint(5, 5));

        EXPECT_TRUE(banner.IsWindow());
        EXPECT_EQ(banner.parentWidget(), &p.window);
        EXPECT_EQ(banner.GetAttachedParent(), &p.window);
        EXPECT_EQ(banner.GetEdge(), row.edge);
        EXPECT_EQ(banner.GetDlgCtrlID(), kBannerId);
        EXPECT_EQ(Geometry(&banner), row.banner);
        EXPECT_TRUE(banner.isVisibleTo(&p.window));
        // The banner is expected to cover every pixel itself: opaque paint events and no automatic
        // background fill.
        EXPECT_EQ(banner.cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(banner.testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_FALSE(banner.autoFillBackground());
    }
}

TEST(BannerLayout, AttachWithoutParentChangesNothing)
{
    TestBanner banner;
    // A null parent makes Attach fail before any state changes, so the edge stays 0.
    EXPECT_FALSE(banner.Attach(nullptr, BANNER_TOP, kBannerId));
    EXPECT_FALSE(banner.IsWindow());
    EXPECT_EQ(banner.GetEdge(), 0);
    EXPECT_EQ(banner.GetAttachedParent(), nullptr);
}

// A window that cannot be created is not reported: the parent stays enlarged.
TEST(BannerLayout, FailedCreationStillReportsAttached)
{
    Parent p;
    TestBanner banner;
    // Removing the window class makes window creation fail. It is registered again straight after,
    // so later tests can still create banners.
    UnregisterClass("KCSideBanner");
    EXPECT_TRUE(banner.Attach(&p.window, BANNER_TOP, kBannerId));
    CWndClassRegistrar("KCSideBanner").Register();
    EXPECT_FALSE(banner.IsWindow());
    // Default thickness 150 on the top edge gives a height of 200 + 150 = 350, and a moves down
    // from y 20 to 170.
    EXPECT_EQ(p.window.size(), QSize(300, 350));
    EXPECT_EQ(p.a->pos(), QPoint(10, 170));
    // Without a window SetSize only stores.
    banner.SetSize(40);
    EXPECT_EQ(banner.GetSize(), 40);
    EXPECT_EQ(p.window.size(), QSize(300, 350));
}

TEST(BannerLayout, SetSizeBeforeAttachOnlyStores)
{
    Parent p;
    TestBanner banner;
    // No window exists, so only the stored size changes and the parent keeps 300 x 200.
    banner.SetSize(80);
    EXPECT_EQ(banner.GetSize(), 80);
    EXPECT_EQ(p.window.size(), QSize(300, 200));
    EXPECT_EQ(p.a->pos(), QPoint(10, 20));
    banner.SetEdge(BANNER_LEFT);
    EXPECT_EQ(banner.GetEdge(), BANNER_LEFT);
    EXPECT_EQ(banner.GetSize(), 80);
    EXPECT_FALSE(banner.IsWindow());
}

TEST(BannerLayout, SetSizeRedocks)
{
    struct Row
    {
        const char *name;
        int edge;
        int from, to;
        CRect parent; // screen rectangle afterwards
        QPoint a;
        CRect banner;
    };
    // Worked example for right 100 to 150: after Attach the parent spans x 100..500. Growing by 50
    // moves its left side to 50 while the right side stays at 500, and the strip moves to x
    // 300..450. For bottom 80 to 50 the top moves from 120 to 150 instead.
    const Row rows[] = {
        // The left edge stays put; the right edge comes in.
        {"left 150 to 100",
         BANNER_LEFT,
         150,
         100,
         CRect(100, 120, 500, 320),
         {110, 20},
         CRect(0, 0, 100, 200)},
        // The right edge stays put; the left edge goes out.
        {"right 100 to 150",
         BANNER_RIGHT,
         100,
         150,
         CRect(50, 120, 500, 320),
         {10, 20},
         CRect(300, 0, 450, 200)},
        {"top 80 to 120", BANNER_TOP, 80, 120, CRect(100, 120, 400, 440), {10, 140}, CRect(0, 0, 300, 120)},
        {"bottom 80 to 50",
         BANNER_BOTTOM,
         80,
         50,
         CRect(100, 150, 400, 400),
         {10, 20},
         CRect(0, 200, 300, 250)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Parent p;
        TestBanner banner;
        banner.SetSize(row.from);
        banner.Attach(&p.window, row.edge, kBannerId);
        banner.SetSize(row.to);
        EXPECT_EQ(banner.GetSize(), row.to);
        EXPECT_EQ(p.Screen(), row.parent);
        EXPECT_EQ(p.a->pos(), row.a);
        // Re-docking shifts only the direct children, by the change in thickness.
        EXPECT_EQ(p.grandchild->pos(), QPoint(5, 5));
        EXPECT_EQ(Geometry(&banner), row.banner);
    }
}

TEST(BannerLayout, SetEdgeFromTopToLeft)
{
    Parent p;
    TestBanner banner;
    banner.SetSize(80);
    banner.Attach(&p.window, BANNER_TOP, kBannerId);
    ASSERT_EQ(p.a->pos(), QPoint(10, 100));

    // Switching edges undoes the top docking and redoes it on the left at the same thickness. The
    // height goes back to 200, the width grows to 380, and a moves from (10, 100) to (90, 20).
    banner.SetEdge(BANNER_LEFT);
    EXPECT_EQ(banner.GetEdge(), BANNER_LEFT);
    EXPECT_EQ(banner.GetSize(), 80);
    EXPECT_EQ(p.Screen(), CRect(100, 120, 480, 320));
    EXPECT_EQ(p.a->pos(), QPoint(90, 20));
    EXPECT_EQ(p.b->pos(), QPoint(140, 70));
    EXPECT_EQ(p.grandchild->pos(), QPoint(5, 5));
    EXPECT_EQ(Geometry(&banner), CRect(0, 0, 80, 200));
}

TEST(BannerLayout, SetEdgeToTheSameEdgeDoesNothing)
{
    Parent p;
    TestBanner banner;
    banner.SetSize(80);
    banner.Attach(&p.window, BANNER_TOP, kBannerId);
    const CRect parent = p.Screen();
    const CRect strip = Geometry(&banner);

    // Only the low four bits are compared; the higher ones are not stored either.
    banner.SetEdge(BANNER_TOP | 0x30);
    EXPECT_EQ(banner.GetEdge(), BANNER_TOP);
    // Once masked, the value equals the current edge, so neither the parent, the children nor the
    // strip move.
    EXPECT_EQ(p.Screen(), parent);
    EXPECT_EQ(p.a->pos(), QPoint(10, 100));
    EXPECT_EQ(Geometry(&banner), strip);
}

TEST(BannerLayout, RepositionFollowsTheParentsNewSize)
{
    Parent p;
    TestBanner banner;
    // Without a window Reposition returns without touching anything.
    banner.Reposition(); // no window yet: nothing to do
    EXPECT_FALSE(banner.IsWindow());

    struct Row
    {
        int edge;
        CRect banner; // after the parent became 500 x 400
    };
    const Row rows[] = {
        {BANNER_LEFT, CRect(0, 0, 150, 400)},
        {BANNER_RIGHT, CRect(350, 0, 500, 400)},
        {BANNER_TOP, CRect(0, 0, 500, 150)},
        {BANNER_BOTTOM, CRect(0, 250, 500, 400)},
    };
    for (const Row &row : rows) {
        Parent q;
        TestBanner b;
        b.Attach(&q.window, row.edge, kBannerId);
        // The parent is resized behind the banner's back. Reposition then stretches the strip
        // across the new 500 x 400 and keeps thickness 150, so a bottom strip starts at y 400 -
        // 150 = 250.
        q.window.resize(500, 400);
        b.Reposition();
        EXPECT_EQ(Geometry(&b), row.banner) << "edge " << row.edge;
    }
}

// The banner can sit in any widget, not only a window: a child parent keeps its place
// within its own parent while it grows.
TEST(BannerLayout, ChildParentGrowsInPlace)
{
    QWidget top;
    top.resize(800, 600);
    QWidget *panel = new QWidget(&top);
    panel->setGeometry(40, 30, 300, 200);
    QWidget *child = new QWidget(panel);
    child->setGeometry(10, 20, 50, 30);

    TestBanner banner;
    banner.SetSize(100);
    // Attach on the right widens panel from 300 to 400, while its position within top stays (40,
    // 30).
    banner.Attach(panel, BANNER_RIGHT, kBannerId);
    EXPECT_EQ(Geometry(panel), CRect(40, 30, 440, 230));
    banner.SetSize(60);
    // Shrinking by 40 keeps the right side at 440 and moves the left from 40 to 80. The child
    // keeps (10, 20) because a right banner does not shift children.
    EXPECT_EQ(Geometry(panel), CRect(80, 30, 440, 230)); // right edge stays
    EXPECT_EQ(child->pos(), QPoint(10, 20));
    EXPECT_EQ(Geometry(&banner), CRect(300, 0, 360, 200));
}
