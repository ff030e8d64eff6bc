#pragma once

#include <QFont>
#include <QSize>

// Fonts named by the Windows-era resources, mapped onto installed fonts.
//
// 宋体 (SimSun) has half-width Latin glyphs exactly half its em and Chinese glyphs one em
// wide; Noto Sans Mono CJK SC keeps those proportions, so a 9-point dialog keeps its
// 6 x 12 pixel base units at 96 DPI.
void InstallFontSubstitutes();

// The pixel height of a font of the given points on the screen (its logical DPI).
int PointsToPixels(int points);

// A font as a dialog template names it.
QFont DialogFont(const char *faceName, int pointSize);

// The dialog base units of a font: the horizontal one is the average width of
// "A-Z a-z", the vertical one the font's height (its em).
QSize DialogBaseUnits(const QFont &font);

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

// The font with the installed substitute of each Windows face it names put in front of
// that face, so that a family list finds them too.
QFont WithSubstitutes(const QFont &font);
