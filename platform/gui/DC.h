#pragma once

#include "platform/gui/Bitmap.h"
#include "platform/gui/Colour.h"
#include "platform/gui/Icon.h"
#include "platform/gui/Rect.h"

#include <QImage>
#include <QPainter>
#include <QString>

class CFont;

enum { PS_SOLID = 0, PS_NULL = 5 };
enum { TRANSPARENT = 1, OPAQUE = 2 };
enum { BITSPIXEL = 12, LOGPIXELSY = 90 };
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
};

// A pen: solid lines of one pixel (width 0 or 1) in one colour.
class CPen
{
  public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    bool CreatePen(int style, int width, COLORREF colour);
    bool DeleteObject();

    int Style() const { return m_nStyle; }
    int Width() const { return m_nWidth; }
    COLORREF Colour() const { return m_crColour; }

  private:
    int m_nStyle = PS_SOLID;
    int m_nWidth = 0;
    COLORREF m_crColour = 0;
};

// A device context over an image: the drawing operations the program uses, with
// their exact pixel rules (rectangles exclusive of right and bottom, lines without
// their end point, text anchored at the top-left corner of its first character cell).
class CDC
{
  public:
    // Paints into *target, which must outlive the device context.
    explicit CDC(QImage *target);
    ~CDC();
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    QImage *Image() const { return m_pImage; }
    // The painter behind the context, for layer functions that draw through it;
    // inactive when the image was null.
    QPainter &Painter() { return m_painter; }

    // BITSPIXEL: the image's depth unless set otherwise (a palette device for tests);
    // LOGPIXELSY: the screen's logical DPI.
    int GetDeviceCaps(int index) const;
    void SetBitsPerPixel(int bitsPerPixel) { m_nBitsPerPixel = bitsPerPixel; }

    // The drawing bounds: the clip rectangle, or the whole image without one.
    int GetClipBox(RECT *rect) const;
    void IntersectClipRect(const RECT &rect);

    // Fills the rectangle and leaves the background colour set to the colour.
    void FillSolidRect(const RECT &rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);

    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_crBk; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode; }
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }

    // Select returns what was selected before (null for the stock object).
    CPen *SelectObject(CPen *pen);
    CFont *SelectObject(CFont *font);

    void MoveTo(int x, int y);
    // Draws from the current position up to, not including, (x, y).
    void LineTo(int x, int y);

    // (x, y) is the top-left corner of the first character cell; the text turns about
    // it by the selected font's escapement.
    bool TextOut(int x, int y, const QString &text);
    // Lines break only at line breaks in the text; DT_VCENTER and DT_BOTTOM act only with
    // DT_SINGLELINE. Clipped to the box unless DT_NOCLIP. Returns the height drawn.
    int DrawText(const QString &text, RECT *rect, unsigned format);

    // The icon with its top-left corner at (x, y), transparent where its mask says.
    bool DrawIcon(int x, int y, HICON icon);

    // One-to-one copy of (sx, sy, w, h) of the source to (x, y); parts outside the
    // source are left alone; clipped to this context.
    bool BitBlt(int x, int y, int w, int h, const QImage &source, int sx, int sy);
    bool BitBlt(int x, int y, int w, int h, HBITMAP source, int sx, int sy);
    bool BitBlt(int x, int y, int w, int h, const CDC *source, int sx, int sy);

    // Finishes painting; the image then holds everything drawn.
    void End();

  private:
    void SetPixelRun(int x, int y, int w, int h, COLORREF colour);

    QImage *m_pImage;
    QPainter m_painter;
    CRect m_rcClip;
    bool m_bClipped = false;
    int m_nBitsPerPixel;
    COLORREF m_crBk = RGB(255, 255, 255);
    COLORREF m_crText = 0;
    int m_nBkMode = OPAQUE;
    CPen *m_pPen = nullptr;
    CFont *m_pFont = nullptr;
    int m_nX = 0;
    int m_nY = 0;
};
