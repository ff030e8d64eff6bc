/*
 * Checks the committed banner picture in two ways: byte by byte in its file headers, and as a
 * bitmap loaded from the program's resources, whose size and rough content are sampled. The two
 * helpers read little-endian fields from the raw file bytes.
 */
#include "Pixels.h"

#include "platform/gui/ResourceBitmap.h"
#include "res/resource.h"

#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Assembles four bytes starting at `at`, least significant first, as BMP headers store them. Each
// byte passes through uint8_t so that a set high bit does not sign-extend.
std::uint32_t u32(const QByteArray &b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t u16(const QByteArray &b, int at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

} // namespace

// The committed picture is a plain Windows bitmap: 24 bpp, uncompressed, bottom-up, 72 DPI.
TEST(BannerBitmap, FileHeaderIsExact)
{
    QFile file(QStringLiteral(SUMVERA_SOURCE_DIR "/res/pictures/banner.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    // Each row is padded to a multiple of four bytes. 401 * 3 = 1203 rounds up to 1204, so the
    // file holds 54 + 1204 * 79 = 95170 bytes.
    const std::uint32_t stride = (401 * 3 + 3) & ~3u;
    ASSERT_EQ(b.size(), 54 + int(stride) * 79);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(b, 2), std::uint32_t(b.size()));
    EXPECT_EQ(u32(b, 10), 54u); // pixels right after the two headers
    EXPECT_EQ(u32(b, 14), 40u);
    EXPECT_EQ(std::int32_t(u32(b, 18)), 401);
    EXPECT_EQ(std::int32_t(u32(b, 22)), 79); // positive: bottom-up
    EXPECT_EQ(u16(b, 26), 1);
    EXPECT_EQ(u16(b, 28), 24);
    EXPECT_EQ(u32(b, 30), 0u); // no compression
    EXPECT_EQ(u32(b, 34), stride * 79);
    // 2834 pixels per metre in both directions is 72 DPI.
    EXPECT_EQ(u32(b, 38), 2834u);
    EXPECT_EQ(u32(b, 42), 2834u);
    EXPECT_EQ(u32(b, 46), 0u);
}

TEST(BannerBitmap, LoadsFromTheProgramsResources)
{
    // The count taken before loading lets the end of the test show that DeleteObject releases the
    // one bitmap the load created.
    const int live = LiveBitmapCount();
    HBITMAP bitmap = LoadResourceBitmap(IDB_BANNER);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ASSERT_NE(GetObject(bitmap, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 401);
    EXPECT_EQ(bm.bmHeight, 79);
    const QImage image = *BitmapImage(bitmap);

    // A light background: the corners are near white.
    for (const QPoint p : {QPoint(0, 0), QPoint(0, 78), QPoint(200, 76)}) {
        const COLORREF c = PixelAt(image, p.x(), p.y());
        EXPECT_GT(GetRValue(c) + GetGValue(c) + GetBValue(c), 3 * 200) << p.x() << "," << p.y();
    }
    // The program's name in blue beside the logo.
    int blue = 0;
    // The band x 80..229, y 15..55 holds 6150 pixels. A pixel counts as blue when its blue channel
    // is bright and at least 80 above red.
    for (int y = 15; y < 56; ++y)
        for (int x = 80; x < 230; ++x) {
            const COLORREF c = PixelAt(image, x, y);
            blue += GetBValue(c) > 150 && GetBValue(c) > GetRValue(c) + 80;
        }
    EXPECT_GT(blue, 400);
    // The hint's dark strokes in the upper right corner.
    const CRect hint = BoundingBox(image.copy(240, 0, 161, 24),
                                   [](COLORREF c) { return GetRValue(c) < 140 && GetGValue(c) < 150; });
    EXPECT_GT(hint.Width(), 80);

    DeleteObject(bitmap);
    EXPECT_EQ(LiveBitmapCount(), live);
    EXPECT_EQ(LoadResourceBitmap(4242), nullptr);
}
