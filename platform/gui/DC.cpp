#include "platform/gui/DC.h"

#include "platform/gui/Font.h"

#include <QFontMetrics>
#include <cstdlib>

bool CPen::CreatePen(int style, int width, COLORREF colour)
{
    m_nStyle = style;
    m_nWidth = width;
    m_crColour = colour;
    return true;
}

bool CPen::DeleteObject()
{
    *this = CPen();
    return true;
}

namespace {

// What a context draws text with before a font is selected.
const LOGFONT &stockFont()
{
    static const LOGFONT lf = PointFontRecord(90, "Tahoma");
    return lf;
}

} // namespace

CDC::CDC(QImage *target) : m_pImage(target), m_nBitsPerPixel(target ? target->depth() : 0)
{
    if (m_pImage && !m_pImage->isNull()) {
        m_painter.begin(m_pImage);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    }
}

CDC::~CDC()
{
    End();
}

void CDC::End()
{
    if (m_painter.isActive())
        m_painter.end();
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case BITSPIXEL:
        return m_nBitsPerPixel;
    case LOGPIXELSY:
        return ScreenLogPixelsY();
    default:
        return 0;
    }
}

int CDC::GetClipBox(RECT *rect) const
{
    if (!rect)
        return 0;
    const CRect whole = m_pImage ? CRect(0, 0, m_pImage->width(), m_pImage->height()) : CRect();
    *rect = m_bClipped ? m_rcClip : whole;
    return 1;
}

void CDC::IntersectClipRect(const RECT &rect)
{
    CRect box;
    GetClipBox(&box);
    const QRect clip = box.ToQRect().intersected(CRect(rect).ToQRect());
    m_rcClip = CRect::FromQRect(clip);
    m_bClipped = true;
    if (m_painter.isActive())
        m_painter.setClipRect(clip, Qt::ReplaceClip);
}

void CDC::SetPixelRun(int x, int y, int w, int h, COLORREF colour)
{
    if (m_painter.isActive() && w > 0 && h > 0)
        m_painter.fillRect(QRect(x, y, w, h), ToQColor(colour));
}

void CDC::FillSolidRect(const RECT &rect, COLORREF colour)
{
    const CRect r(rect);
    FillSolidRect(r.left, r.top, r.Width(), r.Height(), colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    m_crBk = colour;
    SetPixelRun(x, y, cx, cy, colour);
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    const COLORREF old = m_crBk;
    m_crBk = colour;
    return old;
}

int CDC::SetBkMode(int mode)
{
    const int old = m_nBkMode;
    m_nBkMode = mode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    const COLORREF old = m_crText;
    m_crText = colour;
    return old;
}

CPen *CDC::SelectObject(CPen *pen)
{
    CPen *old = m_pPen;
    m_pPen = pen;
    return old;
}

CFont *CDC::SelectObject(CFont *font)
{
    CFont *old = m_pFont;
    m_pFont = font;
    return old;
}

void CDC::MoveTo(int x, int y)
{
    m_nX = x;
    m_nY = y;
}

void CDC::LineTo(int x, int y)
{
    const COLORREF colour = m_pPen ? m_pPen->Colour() : RGB(0, 0, 0);
    const bool visible = !m_pPen || m_pPen->Style() != PS_NULL;
    const int x0 = m_nX, y0 = m_nY;
    MoveTo(x, y);
    if (!visible)
        return;

    // Straight lines in one run; the end point is not part of the line.
    if (y0 == y) {
        SetPixelRun(x0 < x ? x0 : x + 1, y, std::abs(x - x0), 1, colour);
        return;
    }
    if (x0 == x) {
        SetPixelRun(x, y0 < y ? y0 : y + 1, 1, std::abs(y - y0), colour);
        return;
    }
    // Any other slope, pixel by pixel (Bresenham), stopping before the end point.
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy, px = x0, py = y0;
    while (px != x || py != y) {
        SetPixelRun(px, py, 1, 1, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

bool CDC::TextOut(int x, int y, const QString &text)
{
    if (!m_painter.isActive())
        return false;
    if (text.isEmpty())
        return true;
    LOGFONT lf = stockFont();
    if (m_pFont)
        m_pFont->GetLogFont(&lf);
    const QFont font = ToQFont(lf);
    const QFontMetrics fm(font, m_pImage);

    m_painter.save();
    m_painter.setFont(font);
    m_painter.translate(x, y);
    if (lf.lfEscapement != 0)
        m_painter.rotate(-lf.lfEscapement / 10.0); // counter-clockwise on a y-down surface
    if (m_nBkMode == OPAQUE)
        m_painter.fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), ToQColor(m_crBk));
    m_painter.setPen(ToQColor(m_crText));
    m_painter.drawText(0, fm.ascent(), text);
    m_painter.restore();
    return true;
}

int CDC::DrawText(const QString &text, RECT *rect, unsigned format)
{
    if (!rect || !m_painter.isActive())
        return 0;
    const CRect box(*rect);
    LOGFONT lf = stockFont();
    if (m_pFont)
        m_pFont->GetLogFont(&lf);
    const QFontMetrics fm(ToQFont(lf), m_pImage);
    const int lineHeight = fm.height();

    QStringList lines;
    if (format & DT_SINGLELINE) {
        lines << text;
    } else {
        lines = text.split(QLatin1Char('\n'));
        for (QString &line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
    }

    int y = box.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = (box.top + box.bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - lineHeight;
    }

    m_painter.save();
    if (!(format & DT_NOCLIP))
        m_painter.setClipRect(box.ToQRect(), Qt::IntersectClip);
    for (const QString &line : lines) {
        const int width = fm.horizontalAdvance(line);
        int x = box.left;
        if (format & DT_RIGHT)
            x = box.right - width;
        else if (format & DT_CENTER)
            x = (box.left + box.right - width) / 2;
        TextOut(x, y, line);
        y += lineHeight;
    }
    m_painter.restore();
    return lineHeight * int(lines.size());
}

bool CDC::DrawIcon(int x, int y, HICON icon)
{
    const QImage image = IconImage(icon);
    if (image.isNull() || !m_painter.isActive())
        return false;
    m_painter.drawImage(QPoint(x, y), image);
    return true;
}

bool CDC::BitBlt(int x, int y, int w, int h, const QImage &source, int sx, int sy)
{
    if (!m_painter.isActive() || source.isNull() || w <= 0 || h <= 0)
        return false;
    const QRect from = QRect(sx, sy, w, h).intersected(source.rect());
    if (from.isEmpty())
        return true;
    const QRect to(x + (from.x() - sx), y + (from.y() - sy), from.width(), from.height());
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.drawImage(to, source, from);
    m_painter.restore();
    return true;
}

bool CDC::BitBlt(int x, int y, int w, int h, HBITMAP source, int sx, int sy)
{
    const QImage *image = BitmapImage(source);
    return image && BitBlt(x, y, w, h, *image, sx, sy);
}

bool CDC::BitBlt(int x, int y, int w, int h, const CDC *source, int sx, int sy)
{
    return source && source->m_pImage && BitBlt(x, y, w, h, *source->m_pImage, sx, sy);
}
