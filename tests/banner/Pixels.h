#pragma once

#include "platform/gui/Colour.h"
#include "platform/gui/Rect.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <ostream>

// Everything compared in one pixel format.
QImage Grab(QWidget *widget);
QImage Blank(int width, int height, COLORREF colour);
COLORREF PixelAt(const QImage &image, int x, int y);

// Bounding box (exclusive right and bottom) of the pixels that match; null when none do.
CRect BoundingBox(const QImage &image, const std::function<bool(COLORREF)> &match);
bool IsDark(COLORREF c);

// Printing for failure messages.
void PrintTo(const RECT &r, std::ostream *os);
void PrintTo(const CRect &r, std::ostream *os);
std::string ColourText(COLORREF c);
