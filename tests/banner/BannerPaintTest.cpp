/*
 * Paints TestBanner into images and inspects the pixels. FillGradientLines is first tested on a
 * small CDC, then whole banners docked in a 300 x 200 parent through Docked and Grab. Paint runs
 * FillBackground, DrawEdgeLine, DrawTexts and DrawBannerIcon in that order, so later parts cover
 * earlier ones; LoggingBanner records that sequence. The gradient function pointer
 * m_pfnGradientFill is replaced by RecordingFill to capture what the banner hands to the platform
 * gradient. MakePlain reduces a banner to white, so text and icon pixels can be found by colour
 * alone.
 */
#include "Pixels.h"
#include "TestBanner.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
// A colour no drawing uses, so any pixel still equal to it was left untouched.
constexpr COLORREF kSentinel = RGB(1, 254, 3);

// A 300 x 200 parent with a banner of the given thickness on one edge.
template <class Banner = TestBanner> struct Docked
{
    // SetSize comes before Attach, so the banner docks at that thickness in one step.
    Docked(int edge, int size)
    {
        parent.resize(300, 200);
        banner.SetSize(size);
        banner.Attach(&parent, edge, 0xFFF0);
    }
    // Returns what the banner painted, as an image the size of its strip.
    QImage Paint() { return Grab(&banner); }

    QWidget parent;
    Banner banner;
};

// Plain white with no visible edge line and no title: what is left is what a test adds.
template <class Banner> void MakePlain(Banner &banner)
{
    // A white edge line on a white fill is indistinguishable from the background, and the empty
    // title removes the default text.
    banner.SetFillStyle(BANNER_FILL_SOLID);
    banner.SetFillColours(kWhite, kWhite);
    banner.SetEdgeColour(kWhite);
    banner.SetTitle(QString());
}

// Counts exact matches only, so anti-aliased edges of text are not included.
int CountPixels(const QImage &image, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += PixelAt(image, x, y) == colour;
    return n;
}

// Text is found by darkness, since titles and captions default to black over the white of
// MakePlain.
bool IsText(COLORREF c)
{
    return IsDark(c);
}

} // namespace

// ---- FillGradientLines -------------------------------------------------------------

TEST(GradientLines, ThreeLinesBlueGreyToWhite)
{
    TestBanner banner;
    QImage image = Blank(3, 2, kSentinel);
    {
        CDC dc(&image);
        // Horizontal with swap: colour 1 at x 0 and colour 2 at x 2. The middle column truncates
        // (128 + 255) / 2 to 191 and (192 + 255) / 2 to 223. Each line is a column filling both
        // rows.
        banner.FillGradientLines(&dc, RGB(128, 128, 192), kWhite, CRect(0, 0, 3, 2), true, true);
    }
    const COLORREF want[] = {RGB(128, 128, 192), RGB(191, 191, 223), RGB(255, 255, 255)};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(PixelAt(image, x, y), want[x]) << ColourText(PixelAt(image, x, y)) << " at " << x;
}

// Adding the two products before truncating loses one on some lines.
TEST(GradientLines, EqualChannelDropsTo254OnLines4_14_24)
{
    TestBanner banner;
    QImage image = Blank(2, 80, kSentinel);
    {
        CDC dc(&image);
        // Vertical, 80 lines, with swap. Red and blue are 255 at both ends, yet rows 4, 14 and 24
        // come out as 254. Green runs from 0 on the first row to 255 on the last.
        banner.FillGradientLines(&dc, RGB(255, 0, 255), RGB(255, 255, 255), CRect(0, 0, 2, 80), false, true);
    }
    for (int y = 0; y < 80; ++y) {
        const int want = (y == 4 || y == 14 || y == 24) ? 254 : 255;
        EXPECT_EQ(GetRValue(PixelAt(image, 0, y)), want) << "line " << y;
        EXPECT_EQ(GetBValue(PixelAt(image, 1, y)), want) << "line " << y;
    }
    EXPECT_EQ(GetGValue(PixelAt(image, 0, 0)), 0);
    EXPECT_EQ(GetGValue(PixelAt(image, 0, 79)), 255);
}

TEST(GradientLines, SwapChoosesWhichColourComesFirst)
{
    struct Row
    {
        bool horizontal, swap;
        COLORREF first, last;
    };
    const Row rows[] = {
        {true, true, kRed, RGB(0, 0, 255)},
        {true, false, RGB(0, 0, 255), kRed},
        {false, true, kRed, RGB(0, 0, 255)},
        {false, false, RGB(0, 0, 255), kRed},
    };
    for (const Row &row : rows) {
        TestBanner banner;
        QImage image = Blank(10, 10, kSentinel);
        {
            CDC dc(&image);
            // Horizontal lines progress along x and vertical ones along y. Swap true puts colour 1
            // (red) at the start; false puts colour 2 (blue) there.
            banner.FillGradientLines(&dc, kRed, RGB(0, 0, 255), CRect(0, 0, 10, 10), row.horizontal,
                                     row.swap);
        }
        const COLORREF first = PixelAt(image, 0, 0);
        const COLORREF last = row.horizontal ? PixelAt(image, 9, 0) : PixelAt(image, 0, 9);
        EXPECT_EQ(first, row.first) << row.horizontal << row.swap;
        EXPECT_EQ(last, row.last) << row.horizontal << row.swap;
    }
}

TEST(GradientLines, EmptyRectanglesAndPaletteDevices)
{
    struct Row
    {
        const char *name;
        CRect rect;
        bool horizontal;
        int bitsPerPixel;
        CRect clip;      // null: none
        CRect filled;    // where the picture changed
        COLORREF single; // the one colour expected there, or kSentinel for a gradient
    };
    // An empty but non-null rectangle draws nothing. An all-zero rectangle fills the clip box, or
    // the whole 12 x 12 image when there is no clip. On devices of 8 bits or fewer per pixel there
    // is no gradient, only one solid fill.
    const Row rows[] = {
        {"zero width across", CRect(5, 0, 5, 10), true, 32, CRect(), CRect(), kSentinel},
        {"zero height down", CRect(0, 7, 10, 7), false, 32, CRect(), CRect(), kSentinel},
        {"null rect fills the clip box", CRect(0, 0, 0, 0), false, 32, CRect(2, 3, 8, 9), CRect(2, 3, 8, 9),
         kSentinel},
        {"null rect without clip", CRect(0, 0, 0, 0), true, 32, CRect(), CRect(0, 0, 12, 12), kSentinel},
        {"8 bits: the last colour only", CRect(1, 1, 11, 9), true, 8, CRect(), CRect(1, 1, 11, 9), kRed},
        {"4 bits too", CRect(1, 1, 11, 9), false, 4, CRect(), CRect(1, 1, 11, 9), kRed},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TestBanner banner;
        QImage image = Blank(12, 12, kSentinel);
        {
            CDC dc(&image);
            dc.SetBitsPerPixel(row.bitsPerPixel);
            if (!row.clip.IsRectNull())
                dc.IntersectClipRect(row.clip);
            // swap false: the last line has colour 1.
            banner.FillGradientLines(&dc, kRed, RGB(0, 0, 255), row.rect, row.horizontal, false);
        }
        // The changed area is the bounding box of every pixel that lost the sentinel colour.
        EXPECT_EQ(BoundingBox(image, [](COLORREF c) { return c != kSentinel; }), row.filled);
        if (row.single != kSentinel) {
            EXPECT_EQ(CountPixels(image, row.single), row.filled.Width() * row.filled.Height());
        } else if (!row.filled.IsRectNull()) {
            // For gradients the opposite corners must differ, which shows the colour varies across
            // the area.
            EXPECT_NE(PixelAt(image, row.filled.left, row.filled.top),
                      PixelAt(image, row.filled.right - 1, row.filled.bottom - 1));
        }
    }
}

// ---- Backgrounds ---------------------------------------------------------------------

// Both gradients put the same colours at the same ends of each banner.
TEST(BannerBackground, GradientEndsOnEachEdge)
{
    struct Row
    {
        const char *name;
        int edge;
        QPoint first, last; // sample points at the two ends, clear of the edge line
        bool alongX;
    };
    const Row rows[] = {
        // left: colour 2 on the top row, colour 1 on the bottom row
        {"left", BANNER_LEFT, {0, 0}, {0, 199}, false},
        // right: colour 1 on top, colour 2 at the bottom
        {"right", BANNER_RIGHT, {149, 0}, {149, 199}, false},
        // top and bottom: colour 1 left, colour 2 right
        {"top", BANNER_TOP, {0, 0}, {299, 0}, true},
        {"bottom", BANNER_BOTTOM, {0, 149}, {299, 149}, true},
    };
    // Halfway values are red (250 + 10) / 2 = 130 and blue (10 + 240) / 2 = 125, with a tolerance
    // of 4 for rounding in the lines.
    const COLORREF c1 = RGB(250, 200, 10), c2 = RGB(10, 60, 240);
    for (bool platform : {true, false}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (platform ? " platform gradient" : " own lines"));
            // Without a platform gradient the banner draws its own lines.
            SetGradientFillAvailable(platform);
            Docked d(row.edge, 150);
            // The banner takes the pointer when it is built, as the next check shows. Availability
            // is therefore restored at once, keeping other tests on the platform path.
            SetGradientFillAvailable(true);
            EXPECT_EQ(d.banner.m_pfnGradientFill != nullptr, platform);
            d.banner.SetFillColours(c1, c2);
            d.banner.SetTitle(QString());
            const QImage image = d.Paint();
            const bool leftEdge = row.edge == BANNER_LEFT;
            // Only a left banner reverses the order, putting colour 2 at the top.
            EXPECT_EQ(PixelAt(image, row.first.x(), row.first.y()), leftEdge ? c2 : c1);
            EXPECT_EQ(PixelAt(image, row.last.x(), row.last.y()), leftEdge ? c1 : c2);
            // Halfway along, about halfway between.
            const QPoint mid = (row.first + row.last) / 2;
            const COLORREF m = PixelAt(image, mid.x(), mid.y());
            EXPECT_NEAR(GetRValue(m), 130, 4) << ColourText(m);
            EXPECT_NEAR(GetBValue(m), 125, 4) << ColourText(m);
        }
    }
}

namespace {

struct Recorded
{
    int calls = 0;
    // Copies rather than pointers, so the values can be checked after Paint has returned.
    TRIVERTEX v[2];
    GRADIENT_RECT mesh;
    std::uint32_t vertices, meshes, mode;
};
Recorded g_recorded;

// Replaces the platform gradient: it counts calls, keeps the arguments of the last one and returns
// true.
bool RecordingFill(CDC *, TRIVERTEX *v, std::uint32_t nv, void *mesh, std::uint32_t nm, std::uint32_t mode)
{
    ++g_recorded.calls;
    g_recorded.v[0] = v[0];
    g_recorded.v[1] = v[1];
    g_recorded.mesh = *static_cast<GRADIENT_RECT *>(mesh);
    g_recorded.vertices = nv;
    g_recorded.meshes = nm;
    g_recorded.mode = mode;
    return true;
}

} // namespace

TEST(BannerBackground, PlatformGradientGetsTheVerticesOfTheEdge)
{
    struct Row
    {
        int edge;
        TRIVERTEX v0, v1;
        std::uint32_t mode;
    };
    // colour 1 (10, 20, 30), colour 2 (200, 210, 255); channels are c * 256
    const Row rows[] = {
        {BANNER_LEFT,
         {0, 0, 200 << 8, 210 << 8, 255 << 8, 0},
         {150, 200, 10 << 8, 20 << 8, 30 << 8, 0},
         GRADIENT_FILL_RECT_V},
        {BANNER_RIGHT,
         {150, 0, 10 << 8, 20 << 8, 30 << 8, 0},
         {0, 200, 200 << 8, 210 << 8, 255 << 8, 0},
         GRADIENT_FILL_RECT_V},
        {BANNER_TOP,
         {0, 0, 10 << 8, 20 << 8, 30 << 8, 0},
         {300, 150, 200 << 8, 210 << 8, 0xFF00, 0},
         GRADIENT_FILL_RECT_H},
        {BANNER_BOTTOM,
         {0, 0, 10 << 8, 20 << 8, 30 << 8, 0},
         {300, 150, 200 << 8, 210 << 8, 0xFF00, 0},
         GRADIENT_FILL_RECT_H},
    };
    // TRIVERTEX channels are 16 bits wide, so an 8-bit channel c becomes c << 8, and 255 gives
    // 0xFF00. A left banner sends colour 2 at (0, 0) and colour 1 at (150, 200), while a right
    // banner starts its first vertex at x 150. Top and bottom both run from colour 1 to colour 2
    // horizontally over a 300 x 150 strip.
    for (const Row &row : rows) {
        Docked d(row.edge, 150);
        d.banner.m_pfnGradientFill = &RecordingFill;
        d.banner.SetFillColours(RGB(10, 20, 30), RGB(200, 210, 255));
        // g_recorded is shared by every row, so it is cleared before each paint.
        g_recorded = Recorded{};
        d.Paint();
        ASSERT_EQ(g_recorded.calls, 1) << "edge " << row.edge;
        EXPECT_EQ(g_recorded.vertices, 2u);
        EXPECT_EQ(g_recorded.meshes, 1u);
        EXPECT_EQ(g_recorded.mesh.UpperLeft, 0u);
        EXPECT_EQ(g_recorded.mesh.LowerRight, 1u);
        EXPECT_EQ(g_recorded.mode, row.mode) << "edge " << row.edge;
        for (int i = 0; i < 2; ++i) {
            const TRIVERTEX &got = g_recorded.v[i], &want = i ? row.v1 : row.v0;
            EXPECT_EQ(got.x, want.x) << "edge " << row.edge << " vertex " << i;
            EXPECT_EQ(got.y, want.y) << "edge " << row.edge << " vertex " << i;
            EXPECT_EQ(got.Red, want.Red) << "edge " << row.edge << " vertex " << i;
            EXPECT_EQ(got.Green, want.Green) << "edge " << row.edge << " vertex " << i;
            EXPECT_EQ(got.Blue, want.Blue) << "edge " << row.edge << " vertex " << i;
            EXPECT_EQ(got.Alpha, 0);
        }
    }
}

TEST(BannerBackground, SolidFillWins)
{
    struct Row
    {
        const char *name;
        int style;
        COLORREF c1, c2;
    };
    // The solid bit takes precedence over gradient and bitmap, and a gradient of one colour is
    // painted solid as well. In every row the gradient function is never called.
    const Row rows[] = {
        {"solid", BANNER_FILL_SOLID, RGB(20, 40, 60), RGB(200, 100, 0)},
        {"solid and gradient", BANNER_FILL_SOLID | BANNER_FILL_GRADIENT, RGB(20, 40, 60), RGB(200, 100, 0)},
        {"gradient of one colour", BANNER_FILL_GRADIENT, RGB(20, 40, 60), RGB(20, 40, 60)},
        {"solid and bitmap", BANNER_FILL_SOLID | BANNER_FILL_BITMAP, RGB(20, 40, 60), RGB(200, 100, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Docked d(BANNER_LEFT, 150);
        d.banner.m_pfnGradientFill = &RecordingFill;
        g_recorded = Recorded{};
        d.banner.SetFillStyle(row.style);
        d.banner.SetFillColours(row.c1, row.c2);
        d.banner.SetEdgeColour(kRed);
        d.banner.SetTitle(QString());
        const QImage image = d.Paint();
        EXPECT_EQ(g_recorded.calls, 0);
        // A 150-wide left strip leaves 149 columns of fill by 200 rows; column 149 holds the edge
        // line.
        EXPECT_EQ(CountPixels(image, row.c1), 149 * 200);
        EXPECT_EQ(CountPixels(image, kRed), 200); // the edge line on top
    }
}

// Fill style 0 paints no background and no line: the new off-screen picture shows.
TEST(BannerBackground, NoFillStyleLeavesTheOffscreenPictureAndDrawsTheRest)
{
    Docked d(BANNER_TOP, 80);
    d.banner.SetFillStyle(0);
    d.banner.SetEdgeColour(kRed);
    d.banner.SetTitle(QString());
    HICON icon = CreateIconFromImage(Blank(16, 16, RGB(0, 0, 255)));
    d.banner.SetIcon(icon, BANNER_ICON_BEFORE | BANNER_ICON_MIDDLE, true);
    const QImage image = d.Paint();
    // No red line appears. The icon sits before the text, at x 5 (the horizontal margin), and is
    // centred vertically at (80 - 16) / 2 = 32. Every other pixel stays black.
    EXPECT_EQ(CountPixels(image, kRed), 0);
    EXPECT_EQ(BoundingBox(image, [](COLORREF c) { return c == RGB(0, 0, 255); }), CRect(5, 32, 21, 48));
    EXPECT_EQ(CountPixels(image, RGB(0, 0, 0)), 300 * 80 - 16 * 16);
}

TEST(BannerBackground, EdgeLineOnTheInnerSide)
{
    struct Row
    {
        const char *name;
        int edge;
        int size;
        CRect line;
    };
    // The line lies on the side facing the parent's content: the last row or column for top and
    // left, the first for right and bottom.
    const Row rows[] = {
        {"top 80: row 79", BANNER_TOP, 80, CRect(0, 79, 300, 80)},
        {"left 150: column 149", BANNER_LEFT, 150, CRect(149, 0, 150, 200)},
        {"right: column 0", BANNER_RIGHT, 150, CRect(0, 0, 1, 200)},
        {"bottom: row 0", BANNER_BOTTOM, 80, CRect(0, 0, 300, 1)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Docked d(row.edge, row.size);
        d.banner.SetFillStyle(BANNER_FILL_SOLID);
        d.banner.SetEdgeColour(RGB(0, 0, 128));
        d.banner.SetTitle(QString()); // nothing but the fill and the line
        const QImage image = d.Paint();
        EXPECT_EQ(BoundingBox(image, [](COLORREF c) { return c == RGB(0, 0, 128); }), row.line);
        EXPECT_EQ(CountPixels(image, RGB(0, 0, 128)), row.line.Width() * row.line.Height());
        EXPECT_EQ(CountPixels(image, kWhite),
                  image.width() * image.height() - row.line.Width() * row.line.Height());
    }
}

TEST(BannerBackground, BitmapUnscaledFromTheTopLeftUnderTheLine)
{
    // Red repeats every 256 columns, so blue jumps by 100 past x 256 to keep columns distinct. The
    // picture is larger than the 300 x 80 strip, so only its top-left part can show.
    QImage picture(500, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 500; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y * 2, x / 256 * 100 + 7));
    HBITMAP bitmap = CreateBitmapFromImage(picture);

    Docked d(BANNER_TOP, 80);
    // The second argument is false, and the test deletes the bitmap itself at the end.
    d.banner.SetBitmap(bitmap, false);
    d.banner.SetFillStyle(BANNER_FILL_BITMAP);
    d.banner.SetEdgeColour(0);
    d.banner.SetTitle(QString());
    const QImage image = d.Paint();
    ASSERT_EQ(image.size(), QSize(300, 80));
    for (int y = 0; y < 79; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(PixelAt(image, x, y), FromQColor(picture.pixelColor(x, y))) << x << "," << y;
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(PixelAt(image, x, 79), 0u) << x;
    EXPECT_TRUE(IsLiveBitmap(bitmap)); // painting never releases it
    DeleteObject(bitmap);
}

// ---- Order of the parts --------------------------------------------------------------

namespace {

// Each override logs its name and then defers to TestBanner. Painting is unchanged while the call
// order is captured.
class LoggingBanner : public TestBanner
{
  public:
    std::vector<std::string> log;

  protected:
    void FillBackground(CDC *dc, CRect rect) override
    {
        log.push_back("FillBackground");
        TestBanner::FillBackground(dc, rect);
    }
    void DrawTexts(CDC *dc, CRect rect) override
    {
        log.push_back("DrawTexts");
        TestBanner::DrawTexts(dc, rect);
    }
    void DrawEdgeLine(CDC *dc, CRect rect) override
    {
        log.push_back("DrawEdgeLine");
        TestBanner::DrawEdgeLine(dc, rect);
    }
    void DrawBannerIcon(CDC *dc, RECT *rect) override
    {
        log.push_back("DrawBannerIcon");
        TestBanner::DrawBannerIcon(dc, rect);
    }
};

} // namespace

TEST(BannerPaint, PartsArePaintedInOrderThroughOverridableCalls)
{
    Docked<LoggingBanner> d(BANNER_LEFT, 150);
    HICON icon = CreateIconFromImage(Blank(16, 16, kRed));
    d.banner.SetIcon(icon, BANNER_ICON_BEFORE, true);
    d.banner.SetEdgeColour(RGB(0, 0, 128));
    const QImage image = d.Paint();
    // Fill first, the line over it, then the texts, and the icon last.
    const std::vector<std::string> want = {"FillBackground", "DrawEdgeLine", "DrawTexts", "DrawBannerIcon"};
    EXPECT_EQ(d.banner.log, want);
    // The icon lies over the edge line where they meet.
    d.banner.SetIcon(CreateIconFromImage(Blank(16, 16, kRed)), BANNER_ICON_BEFORE | BANNER_ICON_BELOW, true);
    const QImage over = d.Paint();
    // Left before below puts the 16-pixel icon at x 133..148, ending just short of the line in
    // column 149.
    EXPECT_EQ(PixelAt(over, 149, 190), RGB(0, 0, 128)); // the line's own column stays free
    EXPECT_EQ(PixelAt(over, 148, 190), kRed);
}

TEST(BannerPaint, EscapementWrittenOnEveryPaint)
{
    struct Row
    {
        int edge;
        int angle;
    };
    // LOGFONT angles are in tenths of a degree. A left banner turns text 90 degrees
    // counter-clockwise, a right one 90 degrees clockwise, and horizontal banners not at all.
    const Row rows[] = {{BANNER_LEFT, 900}, {BANNER_RIGHT, -900}, {BANNER_TOP, 0}, {BANNER_BOTTOM, 0}};
    for (const Row &row : rows) {
        Docked d(row.edge, 80);
        d.banner.SetTitle(QString()); // as the program has it: the angles are written all the same
        // Presetting 123 in both fonts shows that Paint overwrites the angles rather than keeping
        // earlier values.
        d.banner.m_lfTitle.lfEscapement = d.banner.m_lfTitle.lfOrientation = 123;
        d.banner.m_lfCaption.lfEscapement = d.banner.m_lfCaption.lfOrientation = 123;
        d.Paint();
        LOGFONT title, caption;
        d.banner.GetTitleFont(&title);
        d.banner.GetCaptionFont(&caption);
        EXPECT_EQ(title.lfEscapement, row.angle) << "edge " << row.edge;
        EXPECT_EQ(title.lfOrientation, row.angle) << "edge " << row.edge;
        EXPECT_EQ(caption.lfEscapement, row.angle) << "edge " << row.edge;
        EXPECT_EQ(caption.lfOrientation, row.angle) << "edge " << row.edge;
    }
}

// ---- Icon placement --------------------------------------------------------------------

TEST(BannerIcon, PlacementAndNarrowing)
{
    struct Row
    {
        const char *name;
        int edge;
        int flags;
        CRect rect;
        QSize icon;
        QPoint at;
        CRect narrowed;
    };
    const int B = BANNER_ICON_BEFORE, A = BANNER_ICON_AFTER, M = BANNER_ICON_MIDDLE, U = BANNER_ICON_ABOVE,
              D = BANNER_ICON_BELOW;
    const CRect vertical(0, 0, 150, 200), horizontal(0, 0, 300, 80);
    // Worked example, left before middle: before on a left banner is the bottom end, so y = 200 -
    // 3 - 16 = 181 and the rectangle is cut to end at 181. Middle centres across at x = (150 - 16)
    // / 2 = 67; above puts the icon at x 0 and below at 133. When above, middle and below are all
    // set, above wins, and before wins over after.
    const Row rows[] = {
        {"left before middle", BANNER_LEFT, B | M, vertical, {16, 16}, {67, 181}, CRect(0, 0, 150, 181)},
        {"left before above", BANNER_LEFT, B | U, vertical, {16, 16}, {0, 181}, CRect(0, 0, 150, 181)},
        {"left before below", BANNER_LEFT, B | D, vertical, {16, 16}, {133, 181}, CRect(0, 0, 150, 181)},
        {"left after", BANNER_LEFT, A, vertical, {16, 16}, {0, 3}, CRect(0, 3, 150, 200)},
        {"left middle, odd sizes",
         BANNER_LEFT,
         B | M,
         CRect(0, 0, 151, 200),
         {15, 15},
         {68, 182},
         CRect(0, 0, 151, 182)},
        {"above before middle before below",
         BANNER_LEFT,
         B | U | M | D,
         vertical,
         {16, 16},
         {0, 181},
         CRect(0, 0, 150, 181)},
        {"right before", BANNER_RIGHT, B, vertical, {16, 16}, {0, 3}, CRect(0, 19, 150, 200)},
        {"right before above", BANNER_RIGHT, B | U, vertical, {16, 16}, {134, 3}, CRect(0, 19, 150, 200)},
        {"right after below", BANNER_RIGHT, A | D, vertical, {16, 16}, {1, 181}, CRect(0, 0, 150, 181)},
        {"right after middle", BANNER_RIGHT, A | M, vertical, {16, 16}, {67, 181}, CRect(0, 0, 150, 181)},
        {"top before", BANNER_TOP, B, horizontal, {16, 16}, {5, 0}, CRect(21, 0, 300, 80)},
        {"top after above", BANNER_TOP, A | U, horizontal, {16, 16}, {279, 1}, CRect(0, 0, 279, 80)},
        {"top after middle", BANNER_TOP, A | M, horizontal, {16, 16}, {279, 32}, CRect(0, 0, 279, 80)},
        {"top after below", BANNER_TOP, A | D, horizontal, {16, 16}, {279, 63}, CRect(0, 0, 279, 80)},
        {"bottom before below", BANNER_BOTTOM, B | D, horizontal, {16, 16}, {5, 63}, CRect(21, 0, 300, 80)},
        {"bottom before first", BANNER_BOTTOM, B | A, horizontal, {16, 16}, {5, 0}, CRect(21, 0, 300, 80)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TestBanner banner;
        // m_nEdge is set directly so DrawBannerIcon can be tested without attaching a window.
        banner.m_nEdge = row.edge;
        HICON icon = CreateIconFromImage(Blank(row.icon.width(), row.icon.height(), kRed));
        ASSERT_TRUE(banner.SetIcon(icon, row.flags, true));
        QImage image = Blank(row.rect.Width(), row.rect.Height(), kWhite);
        CRect rect = row.rect;
        {
            CDC dc(&image);
            banner.DrawBannerIcon(&dc, &rect);
        }
        // The rectangle is narrowed in place, leaving the rest for the texts.
        EXPECT_EQ(rect, row.narrowed);
        EXPECT_EQ(
            BoundingBox(image, [](COLORREF c) { return c == kRed; }),
            CRect(row.at.x(), row.at.y(), row.at.x() + row.icon.width(), row.at.y() + row.icon.height()));
    }
}

// ---- Texts -----------------------------------------------------------------------------

namespace {

// Metrics of the banner's own font, so position tolerances follow the font size.
QFontMetrics MetricsOf(const LOGFONT &lf)
{
    return QFontMetrics(ToQFont(lf));
}

} // namespace

// Turned text starts at the top-left corner of its first character cell.
TEST(BannerText, TitleAnchoredAtItsFirstCellOnVerticalBanners)
{
    for (int edge : {BANNER_LEFT, BANNER_RIGHT}) {
        SCOPED_TRACE(edge == BANNER_LEFT ? "left" : "right");
        Docked d(edge, 150);
        MakePlain(d.banner);
        d.banner.SetTitle(QStringLiteral("Hello"));
        const QImage image = d.Paint();
        const QFontMetrics fm = MetricsOf(d.banner.m_lfTitle);
        const CRect text = BoundingBox(image, IsText);
        ASSERT_FALSE(text.IsRectNull());
        // Turned text is as tall as the word's horizontal advance and no wider than one line
        // height.
        EXPECT_NEAR(text.Height(), fm.horizontalAdvance(QStringLiteral("Hello")), 4);
        EXPECT_LE(text.Width(), fm.height());
        if (edge == BANNER_LEFT) {
            // Reads upward from (5, 197); the letters' tops face the left side.
            EXPECT_GE(text.left, 5);
            // Capitals and the tallest letters leave the gap between ascent and cap height empty,
            // hence the allowance beyond the 5-pixel margin.
            EXPECT_LE(text.left, 5 + fm.ascent() - fm.capHeight() + 2);
            EXPECT_LE(text.bottom, 198);
            EXPECT_GE(text.bottom, 194);
        } else {
            // Reads downward from (145, 3); the letters' tops face the right side.
            EXPECT_LE(text.right, 146);
            EXPECT_GE(text.right, 145 - (fm.ascent() - fm.capHeight()) - 2);
            EXPECT_GE(text.top, 3);
            EXPECT_LE(text.top, 6);
        }
    }
}

TEST(BannerText, IconBeforeMovesTheTitlePastIt)
{
    Docked d(BANNER_LEFT, 150);
    MakePlain(d.banner);
    d.banner.SetTitle(QStringLiteral("Hello"));
    HICON icon = CreateIconFromImage(Blank(16, 16, kRed));
    d.banner.SetIcon(icon, BANNER_ICON_BEFORE | BANNER_ICON_MIDDLE, true);
    const QImage image = d.Paint();
    // Centred across, 3 pixels above the bottom ...
    EXPECT_EQ(BoundingBox(image, [](COLORREF c) { return c == kRed; }), CRect(67, 181, 83, 197));
    // ... and the title starts 3 pixels above the icon.
    const CRect text = BoundingBox(image, IsText);
    // The icon's top is 181, so a title starting 3 pixels above it ends near 178.
    EXPECT_LE(text.bottom, 179);
    EXPECT_GE(text.bottom, 175);
    EXPECT_GE(text.left, 5);
}

TEST(BannerText, CaptionRightAlignedInItsBox)
{
    // On a top banner 80 high the caption box is (149, 23, 299, 73).
    Docked d(BANNER_TOP, 80);
    MakePlain(d.banner);
    d.banner.SetCaption(QStringLiteral("Caption"));
    const QImage image = d.Paint();
    const QFontMetrics fm = MetricsOf(d.banner.m_lfCaption);
    const CRect text = BoundingBox(image, IsText);
    ASSERT_FALSE(text.IsRectNull());
    EXPECT_LE(text.right, 299);
    EXPECT_GE(text.right, 296);
    // Right alignment means the text starts one advance width before the box's right side at 299.
    EXPECT_NEAR(text.left, 299 - fm.horizontalAdvance(QStringLiteral("Caption")), 3);
    EXPECT_GE(text.top, 23); // from the box's top, not centred
    EXPECT_LE(text.top, 23 + fm.ascent() - fm.capHeight() + 2);
}

TEST(BannerText, TextColoursAreTheirOwn)
{
    Docked d(BANNER_LEFT, 150);
    MakePlain(d.banner);
    // The title colour is set on the member directly rather than through a setter.
    d.banner.m_crTitle = RGB(0, 0, 200);
    d.banner.SetTitle(QStringLiteral("HHHH"));
    const QImage image = d.Paint();
    EXPECT_GT(CountPixels(image, RGB(0, 0, 200)), 20);
    // With no pure black pixel left, the title did not fall back to the default colour.
    EXPECT_EQ(CountPixels(image, RGB(0, 0, 0)), 0);
}
