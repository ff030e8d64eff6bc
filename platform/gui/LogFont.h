#pragma once

#include <QFont>
#include <cstdint>

enum { DEFAULT_CHARSET = 1 };
enum { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
enum { LF_FACESIZE = 32 };

// Description of a font as the program keeps it. lfHeight < 0 is the character
// height in pixels, > 0 the cell height; escapement and orientation are in
// tenths of a degree, counter-clockwise.
struct LOGFONT
{
    std::int32_t lfHeight;
    std::int32_t lfWidth;
    std::int32_t lfEscapement;
    std::int32_t lfOrientation;
    std::int32_t lfWeight;
    std::uint8_t lfItalic;
    std::uint8_t lfUnderline;
    std::uint8_t lfStrikeOut;
    std::uint8_t lfCharSet;
    std::uint8_t lfOutPrecision;
    std::uint8_t lfClipPrecision;
    std::uint8_t lfQuality;
    std::uint8_t lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// The screen's pixels per logical inch vertically (96 when there is no screen).
int ScreenLogPixelsY();

// The record a point-size font gets: everything zero except the charset, the face
// (at most 31 bytes) and lfHeight = -|logPixelsY * tenthsOfPoint / 720|.
LOGFONT PointFontRecord(int tenthsOfPoint, const char *faceName, int logPixelsY = ScreenLogPixelsY());

// The installed font that draws the record: known Windows faces map onto installed
// ones, a trailing " Bold" in the face name makes it bold.
QFont ToQFont(const LOGFONT &lf);
