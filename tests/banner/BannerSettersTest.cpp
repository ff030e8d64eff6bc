/*
 * Tests that the banner's setters store what they are given, take or leave ownership of bitmap and
 * icon handles as told, and ask a shown banner to repaint only in some cases. Handles come from
 * the Pixels helpers, and each test compares release faults and live-handle counts before and
 * after, so a handle released twice or never shows up. RepaintRequests attaches a CountingBanner
 * to a shown parent and counts the paint events that follow each setter call.
 */
#include "Pixels.h"
#include "TestBanner.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each call makes a new 8 by 8 solid handle that the caller holds until it is passed to an owning
// setter.
HBITMAP NewBitmap()
{
    return CreateBitmapFromImage(Blank(8, 8, RGB(1, 2, 3)));
}

// Counts the paints that reach the banner.
class CountingBanner : public TestBanner
{
  public:
    // Raised once per delivered paint event; RepaintRequests reads it before and after each
    // setter.
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Counted before the base class draws, so each paint event adds exactly one.
        ++paints;
        TestBanner::paintEvent(event);
    }
};

} // namespace

TEST(BannerSetters, OwnedBitmapIsReleasedExactlyOnce)
{
    // A double release raises this count, so an equal count at the end shows each handle was
    // released once.
    const int faults = BitmapReleaseFaults();
    HBITMAP first = NewBitmap();
    HBITMAP second = NewBitmap();
    {
        TestBanner banner;
        banner.SetBitmap(first, true);
        EXPECT_TRUE(IsLiveBitmap(first));
        banner.SetBitmap(second, true); // replaces: the first goes now
        EXPECT_FALSE(IsLiveBitmap(first));
        EXPECT_TRUE(IsLiveBitmap(second));
        EXPECT_EQ(banner.GetBitmap(), second);
    }
    EXPECT_FALSE(IsLiveBitmap(second)); // and the second with the banner
    EXPECT_EQ(BitmapReleaseFaults(), faults);
}

TEST(BannerSetters, UnownedBitmapIsNeverReleased)
{
    HBITMAP kept = NewBitmap();
    HBITMAP owned = NewBitmap();
    {
        TestBanner banner;
        // Passed unowned first, so the owned bitmap set next replaces it without releasing it.
        banner.SetBitmap(kept, false);
        banner.SetBitmap(owned, true);
        EXPECT_TRUE(IsLiveBitmap(kept));
        // Going back to the unowned bitmap releases the owned one but leaves kept live.
        banner.SetBitmap(kept, false);
        EXPECT_FALSE(IsLiveBitmap(owned));
    }
    EXPECT_TRUE(IsLiveBitmap(kept));
    // The test still holds kept; DeleteObject succeeding shows it was live until now.
    EXPECT_TRUE(DeleteObject(kept));
}

TEST(BannerSetters, IconOwnershipAndSize)
{
    // Both baselines are taken before any icon exists, so the end checks cover everything this
    // test creates.
    const int bitmaps = LiveBitmapCount();
    const int iconFaults = IconReleaseFaults();
    HICON owned = CreateIconFromImage(Blank(16, 24, RGB(255, 0, 0)));
    HICON kept = CreateIconFromImage(Blank(32, 32, RGB(0, 255, 0)));
    // A black 48 by 48 icon with no colour bitmap.
    HICON mono = CreateMonochromeIcon(Blank(48, 48, 0));
    {
        TestBanner banner;
        EXPECT_TRUE(banner.SetIcon(owned, BANNER_ICON_BEFORE, true));
        // The size comes from the 16 by 24 image the owned icon was made from.
        EXPECT_EQ(banner.m_bmIcon.bmWidth, 16);
        EXPECT_EQ(banner.m_bmIcon.bmHeight, 24);
        EXPECT_EQ(banner.GetIconFlags(), BANNER_ICON_BEFORE);

        // A monochrome icon cannot be measured: false, stored anyway, old size kept.
        EXPECT_FALSE(banner.SetIcon(mono, BANNER_ICON_AFTER, false));
        // The old icon was owned, so replacing it destroys it even though the new one is unowned.
        EXPECT_FALSE(IsLiveIcon(owned));
        EXPECT_EQ(banner.GetIcon(), mono);
        EXPECT_EQ(banner.GetIconFlags(), BANNER_ICON_AFTER);
        EXPECT_EQ(banner.m_bmIcon.bmWidth, 16);
        EXPECT_EQ(banner.m_bmIcon.bmHeight, 24);

        EXPECT_TRUE(banner.SetIcon(kept, BANNER_ICON_AFTER, false));
        EXPECT_EQ(banner.m_bmIcon.bmWidth, 32);
        // mono was passed unowned, so replacing it leaves it live.
        EXPECT_TRUE(IsLiveIcon(mono));
    }
    EXPECT_TRUE(IsLiveIcon(kept));
    // kept and mono were never owned by the banner, so the test destroys them itself.
    EXPECT_TRUE(DestroyIcon(kept));
    EXPECT_TRUE(DestroyIcon(mono));
    EXPECT_EQ(IconReleaseFaults(), iconFaults);
    // The bitmaps handed out while measuring were all given back.
    EXPECT_EQ(LiveBitmapCount(), bitmaps);
}

// Which setters ask for a repaint of a shown banner, and which only store.
TEST(BannerSetters, RepaintRequests)
{
    QWidget parent;
    parent.resize(300, 200);
    CountingBanner banner;
    banner.Attach(&parent, BANNER_TOP, 1);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The first paint must arrive before the table runs, or a paint from showing the window could
    // be counted against the first row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner.paints > 0; }, 20000));

    HICON owned = CreateIconFromImage(Blank(16, 16, RGB(255, 0, 0)));
    // One font serves both font setters.
    CFont font;
    font.CreatePointFont(100, "DejaVu Sans");
    struct Row
    {
        const char *name;
        std::function<void()> call;
        bool repaints;
    };
    // Order matters: the owned icon set in one row is released by the null icon row after it,
    // which the checks after the loop rely on.
    const Row rows[] = {
        {"SetFillStyle", [&] { banner.SetFillStyle(BANNER_FILL_SOLID); }, true},
        {"SetTitle", [&] { banner.SetTitle(QStringLiteral("t")); }, true},
        {"SetCaption", [&] { banner.SetCaption(QStringLiteral("c")); }, true},
        {"SetTitleFont", [&] { banner.SetTitleFont(&font); }, true},
        {"SetCaptionFont", [&] { banner.SetCaptionFont(&font); }, true},
        {"SetIcon", [&] { banner.SetIcon(owned, BANNER_ICON_AFTER, true); }, true},
        {"SetFillColours", [&] { banner.SetFillColours(RGB(1, 1, 1), RGB(2, 2, 2)); }, false},
        {"SetEdgeColour", [&] { banner.SetEdgeColour(RGB(3, 3, 3)); }, false},
        {"SetBitmap", [&] { banner.SetBitmap(nullptr, false); }, false},
        {"SetIcon null", [&] { banner.SetIcon(nullptr, BANNER_ICON_AFTER, false); }, false},
        {"SetTitleFont null", [&] { banner.SetTitleFont(nullptr); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Pumping events first lets paints left over from the previous row land before the
        // baseline is read.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const int before = banner.paints;
        row.call();
        if (row.repaints) {
            // Waits up to 20 seconds for at least one more paint.
            EXPECT_TRUE(QTest::qWaitFor([&] { return banner.paints > before; }, 20000));
        } else {
            // Absence of a paint cannot be waited for, so five passes of event processing stand in
            // for it before the count must be unchanged.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(banner.paints, before);
        }
    }
    // The null icon released the owned one.
    EXPECT_FALSE(IsLiveIcon(owned));
    EXPECT_EQ(banner.GetIcon(), nullptr);
}

TEST(BannerSetters, FontSettersAndGettersIgnoreNull)
{
    TestBanner banner;
    LOGFONT before;
    banner.GetTitleFont(&before);
    banner.SetTitleFont(nullptr);
    banner.SetCaptionFont(nullptr);
    // Null out pointers must be ignored rather than written through.
    banner.GetTitleFont(nullptr);
    banner.GetCaptionFont(nullptr);
    LOGFONT after;
    banner.GetTitleFont(&after);
    // The null setters must leave the title font unchanged byte for byte.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    banner.GetCaptionFont(&after);
    // -11 is the height the point-font rule gives 85 tenths at 96 DPI.
    EXPECT_EQ(after.lfHeight, -11);

    CFont font;
    font.CreatePointFont(120, "DejaVu Serif");
    banner.SetTitleFont(&font);
    banner.SetCaptionFont(&font);
    banner.GetTitleFont(&after);
    // 120 tenths at 96 DPI: 120 * 96 / 720 = 16, stored as -16.
    EXPECT_EQ(after.lfHeight, -16);
    EXPECT_STREQ(after.lfFaceName, "DejaVu Serif");
    banner.GetCaptionFont(&after);
    EXPECT_STREQ(after.lfFaceName, "DejaVu Serif");
}

TEST(BannerSetters, StoreWhatTheyAreGiven)
{
    TestBanner banner;
    banner.SetFillColours(RGB(1, 2, 3), RGB(4, 5, 6));
    banner.SetFillStyle(BANNER_FILL_BITMAP);
    banner.SetEdgeColour(RGB(7, 8, 9));
    // An empty title is stored as empty, not replaced by a default.
    banner.SetTitle(QString());
    banner.SetCaption(QStringLiteral("caption"));
    EXPECT_EQ(banner.GetFillColour1(), RGB(1, 2, 3));
    EXPECT_EQ(banner.GetFillColour2(), RGB(4, 5, 6));
    EXPECT_EQ(banner.GetFillStyle(), BANNER_FILL_BITMAP);
    EXPECT_EQ(banner.GetEdgeColour(), RGB(7, 8, 9));
    EXPECT_TRUE(banner.GetTitle().isEmpty());
    EXPECT_EQ(banner.GetCaption(), QStringLiteral("caption"));
    EXPECT_FALSE(banner.IsWindow()); // setters before Attach touch no window
}
