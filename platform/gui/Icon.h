#pragma once

#include "platform/gui/Bitmap.h"

#include <QIcon>
#include <QImage>

// An icon handle, numbered like bitmap handles and never reused.
using HICON = struct HICON__ *;

// What GetIconInfo hands out: copies of the icon's mask and colour bitmaps, which
// the caller deletes. A monochrome icon has no colour bitmap (hbmColor null).
struct ICONINFO
{
    bool fIcon;
    int xHotspot;
    int yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// A colour icon from a picture; its mask comes from the picture's alpha.
HICON CreateIconFromImage(const QImage &image);
// A monochrome icon: only a mask, black where the picture is dark, the rest transparent.
HICON CreateMonochromeIcon(const QImage &mask);

// Releases the icon; false for null and for an icon already released (counted).
bool DestroyIcon(HICON icon);
// False for a null or released icon; otherwise fills *info with new bitmaps.
bool GetIconInfo(HICON icon, ICONINFO *info);

// What drawing the icon shows (alpha where the mask is clear); null for a bad handle.
QImage IconImage(HICON icon);
// The same icon as Qt uses it for window icons.
QIcon ToQIcon(HICON icon);

bool IsLiveIcon(HICON icon);
int LiveIconCount();
int IconReleaseFaults();
