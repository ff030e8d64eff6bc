/*
 * Helpers that read widgets and images as COLORREF pixels for test checks and print rectangles and
 * colours in failure messages. Every image is brought to RGB32 so that pixel values compare alike
 * whatever format a widget or image started in.
 */
#include "Pixels.h"

#include <QPixmap>
#include <cstdio>

QImage Grab(QWidget *widget)
{
    // Converted so that pixel reads give the same values as images made by Blank.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Blank(int width, int height, COLORREF colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(colour));
    return image;
}

COLORREF PixelAt(const QImage &image, int x, int y)
{
    return FromQColor(QColor(image.pixel(x, y)));
}

CRect BoundingBox(const QImage &image, const std::function<bool(COLORREF)> &match)
{
    // l and t start past the far edges and r and b at -1, so the first match sets all four; r
    // still -1 afterwards means nothing matched.
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(PixelAt(image, x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    // Adding one makes right and bottom exclusive: a single match at (3, 4) gives (3, 4, 4, 5).
    return r < 0 ? CRect() : CRect(l, t, r + 1, b + 1);
}

bool IsDark(COLORREF c)
{
    // Dark only when all three channels are below 128; RGB(128, 0, 0) is not dark.
    return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
}

void PrintTo(const RECT &r, std::ostream *os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

void PrintTo(const CRect &r, std::ostream *os)
{
    PrintTo(static_cast<const RECT &>(r), os);
}

std::string ColourText(COLORREF c)
{
    char text[32];
    // Three channel values of at most 255 each always fit the 32-byte buffer.
    std::snprintf(text, sizeof text, "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}
