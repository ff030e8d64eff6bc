/*
 * Tests for the GUI layer the banner draws with: point font records and the Qt fonts made from
 * them, bitmap and icon handle lifetimes, the exclusive ends of lines and rectangles on a device
 * context, and two-vertex gradient fills. Drawing is checked pixel by pixel on RGB32 images
 * through the Pixels helpers, and handle lifetimes through live counts and release faults.
 */
#include "Pixels.h"

#include "platform/gui/Bitmap.h"
#include "platform/gui/DC.h"
#include "platform/gui/Font.h"
#include "platform/gui/GradientFill.h"
#include "platform/gui/Icon.h"
#include "platform/gui/LogFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <cstring>
#include <gtest/gtest.h>

TEST(PointFont, HeightFollowsLogicalDpiAndTruncates)
{
    struct Row
    {
        int tenths;
        int dpi;
        int height;
    };
    // Height is minus tenths times DPI over 720, truncated: 110 at 96 gives 14.67, stored as -14
    // rather than -15; 85 at 120 gives 14.17, stored as -14.
    const Row rows[] = {
        {110, 96, -14}, {85, 96, -11}, {110, 120, -18}, {85, 120, -14},
        {90, 96, -12},  {75, 96, -10}, {0, 96, 0},
    };
    for (const Row &row : rows) {
        // The DPI is passed in, so these rows do not depend on the screen.
        const LOGFONT lf = PointFontRecord(row.tenths, "Tahoma", row.dpi);
        EXPECT_EQ(lf.lfHeight, row.height) << row.tenths << " tenths at " << row.dpi << " DPI";
    }
}

TEST(PointFont, OnlyHeightCharsetAndFaceAreSet)
{
    const LOGFONT lf = PointFontRecord(110, "Tahoma Bold", 96);
    LOGFONT expected;
    // Zeroing the expected record first makes the byte compare also prove every other field is
    // zero.
    std::memset(&expected, 0, sizeof expected);
    expected.lfHeight = -14;
    expected.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(expected.lfFaceName, "Tahoma Bold");
    EXPECT_EQ(std::memcmp(&lf, &expected, sizeof lf), 0);

    // A face longer than the record holds is cut to 31 bytes and stays terminated.
    const LOGFONT longFace = PointFontRecord(90, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij", 96);
    // 31 characters plus the terminator fill the 32-byte face name.
    EXPECT_STREQ(longFace.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
}

TEST(PointFont, ScreenDpiIsTheTestEnvironments)
{
    // The screen reports 96 DPI, so CreatePointFont gives the same -14 as the table row for 110
    // tenths.
    EXPECT_EQ(ScreenLogPixelsY(), 96);
    CFont font;
    font.CreatePointFont(110, "Tahoma Bold");
    LOGFONT lf;
    ASSERT_TRUE(font.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, -14);
    font.DeleteObject();
    // Once the font is deleted, its record can no longer be read.
    EXPECT_FALSE(font.GetLogFont(&lf));
}

TEST(PointFont, QtFontHasTheCharacterHeightAndBoldFromTheFaceName)
{
    const QFont bold = ToQFont(PointFontRecord(110, "Tahoma Bold", 96));
    // The pixel size is the magnitude of lfHeight, and bold comes from the face name alone since
    // no weight was set in the record.
    EXPECT_EQ(bold.pixelSize(), 14);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    // Tahoma is not installed here: an installed Latin face draws it.
    const QFontInfo info(bold);
    // Only checked where that family is installed.
    if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))) {
        EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans"));
    }
    EXPECT_FALSE(info.family().contains(QLatin1String("CJK"))) << info.family().toStdString();
    EXPECT_TRUE(info.bold());

    const QFont plain = ToQFont(PointFontRecord(85, "Tahoma", 96));
    EXPECT_EQ(plain.pixelSize(), 11);
    EXPECT_EQ(plain.weight(), QFont::Normal);
}

TEST(BitmapHandle, ReleasedOnceAndNeverReused)
{
    const int live = LiveBitmapCount();
    const int faults = BitmapReleaseFaults();
    HBITMAP a = CreateBitmapFromImage(Blank(4, 3, RGB(1, 2, 3)));
    ASSERT_NE(a, nullptr);
    BITMAP bm{};
    // GetObject returns non-zero only for a live handle.
    ASSERT_NE(GetObject(a, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(LiveBitmapCount(), live + 1);

    EXPECT_TRUE(DeleteObject(a));
    EXPECT_FALSE(IsLiveBitmap(a));
    EXPECT_EQ(GetObject(a, &bm), 0);
    EXPECT_FALSE(DeleteObject(a)); // a second release is refused and counted
    EXPECT_EQ(BitmapReleaseFaults(), faults + 1);

    HBITMAP b = CreateBitmapFromImage(Blank(1, 1, 0));
    // A new handle never equals a released one, so a stale handle cannot reach a new bitmap.
    EXPECT_NE(b, a);
    DeleteObject(b);
    EXPECT_EQ(LiveBitmapCount(), live);
    // An empty image gives no handle.
    EXPECT_EQ(CreateBitmapFromImage(QImage()), nullptr);
}

TEST(IconHandle, MonochromeIconHasNoColourBitmap)
{
    const int bitmaps = LiveBitmapCount();
    HICON colour = CreateIconFromImage(Blank(16, 12, RGB(255, 0, 0)));
    HICON mono = CreateMonochromeIcon(Blank(32, 32, 0));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(colour, &info));
    BITMAP bm{};
    EXPECT_NE(GetObject(info.hbmColor, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 12);
    // GetIconInfo hands the caller bitmaps to delete; the count check below shows these were all
    // it handed out.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    ASSERT_TRUE(GetIconInfo(mono, &info));
    // A monochrome icon carries only its mask, so there is no colour bitmap to measure.
    EXPECT_EQ(info.hbmColor, nullptr);
    EXPECT_EQ(GetObject(info.hbmColor, &bm), 0);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(LiveBitmapCount(), bitmaps);

    EXPECT_TRUE(DestroyIcon(colour));
    EXPECT_TRUE(DestroyIcon(mono));
    EXPECT_FALSE(GetIconInfo(colour, &info));
    // Like bitmaps, a second release is refused.
    EXPECT_FALSE(DestroyIcon(colour));
}

TEST(DeviceContext, LinesLeaveOutTheirEndPoint)
{
    struct Row
    {
        int x0, y0, x1, y1;
        CRect painted; // exactly the pixels expected
    };
    // The end point is never painted: rightward from x 2 to 8 paints 2 to 7, leftward from 8 to 2
    // paints 8 down to 3, so the box is (3, 5, 9, 6).
    const Row rows[] = {
        {2, 5, 8, 5, CRect(2, 5, 8, 6)},  // rightward
        {8, 5, 2, 5, CRect(3, 5, 9, 6)},  // leftward
        {4, 1, 4, 9, CRect(4, 1, 5, 9)},  // downward
        {4, 9, 4, 1, CRect(4, 2, 5, 10)}, // upward
    };
    for (const Row &row : rows) {
        QImage image = Blank(12, 12, RGB(255, 255, 255));
        {
            CDC dc(&image);
            // Width 0 gives a one-pixel pen, so each expected box is one pixel thick.
            CPen pen(PS_SOLID, 0, RGB(0, 0, 255));
            dc.SelectObject(&pen);
            dc.MoveTo(row.x0, row.y0);
            dc.LineTo(row.x1, row.y1);
        }
        const CRect drawn = BoundingBox(image, [](COLORREF c) { return c == RGB(0, 0, 255); });
        EXPECT_EQ(drawn, row.painted) << row.x0 << "," << row.y0 << " -> " << row.x1 << "," << row.y1;
        int count = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                count += PixelAt(image, x, y) == RGB(0, 0, 255);
        // Matching the box area shows the box is filled solid, with no gaps and no stray pixels.
        EXPECT_EQ(count, row.painted.Width() * row.painted.Height());
    }
}

TEST(DeviceContext, FillSolidRectIsExclusiveAndSetsBackground)
{
    QImage image = Blank(10, 10, RGB(255, 255, 255));
    CDC dc(&image);
    // Right and bottom are exclusive: 3 by 4 pixels starting at (2, 3).
    dc.FillSolidRect(CRect(2, 3, 5, 7), RGB(10, 20, 30));
    // The fill colour is left as the background colour.
    EXPECT_EQ(dc.GetBkColor(), RGB(10, 20, 30));
    // The device context is still in scope, so drawing is ended before the image is read.
    dc.End();
    EXPECT_EQ(BoundingBox(image, [](COLORREF c) { return c == RGB(10, 20, 30); }), CRect(2, 3, 5, 7));
}

TEST(DeviceContext, BitBltCopiesUnscaledAndOnlyWhatTheSourceHas)
{
    QImage source(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(x * 40, y * 60, 7));
    QImage image = Blank(10, 10, RGB(255, 255, 255));
    {
        CDC dc(&image);
        // Asks for 8 by 8 from source column 1, but only 3 columns and 3 rows remain there, so
        // just 3 by 3 pixels land at (5, 6) to (7, 8).
        dc.BitBlt(5, 6, 8, 8, source, 1, 0); // more than the source holds
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool copied = x >= 5 && x < 8 && y >= 6 && y < 9;
            // For example (5, 6) takes source (1, 0), which is RGB(40, 0, 7); there is no scaling.
            const COLORREF want = copied ? RGB((x - 5 + 1) * 40, (y - 6) * 60, 7) : RGB(255, 255, 255);
            ASSERT_EQ(PixelAt(image, x, y), want) << x << "," << y;
        }
}

TEST(PlatformGradient, EndsExactAndBlendLinearAlongEitherAxis)
{
    struct Row
    {
        TRIVERTEX a, b;
        std::uint32_t mode;
        bool alongX;
        COLORREF first, last; // at the lowest and highest coordinate
    };
    // Channels are 16-bit, and 0xFF00 becomes 255 in the 8-bit result.
    const TRIVERTEX red0{0, 0, 0xFF00, 0, 0, 0};
    const TRIVERTEX blue_br{40, 20, 0, 0, 0xFF00, 0};
    const TRIVERTEX red_tr{40, 0, 0xFF00, 0, 0, 0};
    const TRIVERTEX blue_bl{0, 20, 0, 0, 0xFF00, 0};
    const Row rows[] = {
        {red0, blue_br, GRADIENT_FILL_RECT_H, true, RGB(255, 0, 0), RGB(0, 0, 255)},
        {red0, blue_br, GRADIENT_FILL_RECT_V, false, RGB(255, 0, 0), RGB(0, 0, 255)},
        // Vertices given right to left: the first vertex's colour is still at its own side.
        {red_tr, blue_bl, GRADIENT_FILL_RECT_H, true, RGB(0, 0, 255), RGB(255, 0, 0)},
        {red_tr, blue_bl, GRADIENT_FILL_RECT_V, false, RGB(255, 0, 0), RGB(0, 0, 255)},
    };
    for (const Row &row : rows) {
        // A green background shows any pixel the fill misses.
        QImage image = Blank(40, 20, RGB(0, 255, 0));
        {
            CDC dc(&image);
            TRIVERTEX v[2] = {row.a, row.b};
            // One rectangle spanning vertex 0 to vertex 1.
            GRADIENT_RECT mesh{0, 1};
            EXPECT_TRUE(GradientFill(&dc, v, 2, &mesh, 1, row.mode));
        }
        const int n = row.alongX ? 40 : 20;
        // Samples one row or column away from the edges.
        auto at = [&](int i) { return row.alongX ? PixelAt(image, i, 7) : PixelAt(image, 13, i); };
        EXPECT_EQ(at(0), row.first);
        EXPECT_EQ(at(n - 1), row.last);
        for (int i = 0; i < n; ++i) {
            // For example along x, pixel 20 gives t = 20 / 39, about 0.51, so red is about 124
            // with a tolerance of 4.
            const double t = double(i) / (n - 1);
            const int wantRed = int((1 - t) * GetRValue(row.first) + t * GetRValue(row.last));
            EXPECT_NEAR(GetRValue(at(i)), wantRed, 4) << "line " << i;
            // Zero green everywhere shows the fill covered the whole green background.
            EXPECT_EQ(GetGValue(at(i)), 0) << "line " << i;
        }
    }
}
