#pragma once

#include <QImage>
#include <cstdint>

// A bitmap handle: an opaque number naming a picture held by the window layer.
// Numbers are never reused, so a stale handle is recognised, not misread.
using HBITMAP = struct HBITMAP__ *;

// Description of a bitmap, as GetObject reports it.
struct BITMAP
{
    std::int32_t bmType;
    std::int32_t bmWidth;
    std::int32_t bmHeight;
    std::int32_t bmWidthBytes;
    std::uint16_t bmPlanes;
    std::uint16_t bmBitsPixel;
    void *bmBits;
};

// Takes a copy of the picture and hands out a new handle; null for a null image.
HBITMAP CreateBitmapFromImage(const QImage &image);

// Releases the bitmap. False for null and for a handle already released: that is
// counted, so a second release shows up in BitmapReleaseFaults().
bool DeleteObject(HBITMAP bitmap);

// The description of a live bitmap; 0 (and *out untouched) otherwise, else sizeof(BITMAP).
int GetObject(HBITMAP bitmap, BITMAP *out);

// The picture of a live bitmap; null for null or released handles.
const QImage *BitmapImage(HBITMAP bitmap);

// Observation for tests and leak checks.
bool IsLiveBitmap(HBITMAP bitmap);
int LiveBitmapCount();
int BitmapReleaseFaults();
