#include "banner/SideBanner.h"

#include "platform/gui/WindowRect.h"

#include <QPainter>
#include <QScreen>

namespace {

TRIVERTEX vertex(int x, int y, COLORREF colour)
{
    return TRIVERTEX{x,
                     y,
                     COLOR16(GetRValue(colour) << 8),
                     COLOR16(GetGValue(colour) << 8),
                     COLOR16(GetBValue(colour) << 8),
                     0};
}

// The caption is right-aligned in a box of this size that ends at its anchor.
constexpr int kCaptionBoxWidth = 150;
constexpr int kCaptionBoxHeight = 50;

} // namespace

void CSideBanner::paintEvent(QPaintEvent *)
{
    OnPaint();
}

void CSideBanner::OnPaint()
{
    const CRect client = GetClientRect(this);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;

    // Built off-screen and copied once, so nothing flickers. A new bitmap starts black;
    // whatever the fill leaves alone shows that.
    QImage offscreen(client.Width(), client.Height(), QImage::Format_RGB32);
    offscreen.fill(Qt::black);
    {
        CDC memory(&offscreen);
        if (const QScreen *s = screen())
            memory.SetBitsPerPixel(s->depth());
        FillBackground(&memory, client);
        DrawTexts(&memory, client);
    }

    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, offscreen);
}

void CSideBanner::FillBackground(CDC *dc, CRect rect)
{
    if ((m_nFillStyle & BANNER_FILL_SOLID) ||
        ((m_nFillStyle & BANNER_FILL_GRADIENT) && m_crFill1 == m_crFill2)) {
        dc->FillSolidRect(rect, m_crFill1);
        DrawEdgeLine(dc, rect);
    } else if (m_nFillStyle & BANNER_FILL_GRADIENT) {
        if (m_pfnGradientFill) {
            TRIVERTEX v[2];
            std::uint32_t mode;
            if (m_nEdge & BANNER_LEFT) {
                v[0] = vertex(0, rect.top, m_crFill2);
                v[1] = vertex(rect.right, rect.bottom, m_crFill1);
                mode = GRADIENT_FILL_RECT_V;
            } else if (m_nEdge & BANNER_RIGHT) {
                v[0] = vertex(rect.right, rect.top, m_crFill1);
                v[1] = vertex(0, rect.bottom, m_crFill2);
                mode = GRADIENT_FILL_RECT_V;
            } else {
                v[0] = vertex(0, rect.top, m_crFill1);
                v[1] = vertex(rect.right, rect.bottom, m_crFill2);
                mode = GRADIENT_FILL_RECT_H;
            }
            GRADIENT_RECT mesh{0, 1};
            m_pfnGradientFill(dc, v, 2, &mesh, 1, mode);
        } else if (m_nEdge & (BANNER_TOP | BANNER_BOTTOM)) {
            FillGradientLines(dc, m_crFill1, m_crFill2, rect, true, true);
        } else if (m_nEdge & BANNER_RIGHT) {
            FillGradientLines(dc, m_crFill1, m_crFill2, rect, false, true);
        } else {
            FillGradientLines(dc, m_crFill1, m_crFill2, rect, false, false);
        }
        DrawEdgeLine(dc, rect);
    } else if (m_nFillStyle & BANNER_FILL_BITMAP) {
        // Unscaled from the top-left corner; the banner keeps the bitmap.
        dc->BitBlt(0, 0, rect.Width(), rect.Height(), m_hBitmap, 0, 0);
        DrawEdgeLine(dc, rect);
    }
}

void CSideBanner::FillGradientLines(CDC *dc, COLORREF colour1, COLORREF colour2, CRect rect, bool horizontal,
                                    bool swap)
{
    if (rect.IsRectNull())
        dc->GetClipBox(&rect);

    const COLORREF first = swap ? colour1 : colour2;
    const COLORREF last = swap ? colour2 : colour1;

    // A palette device cannot show the blend: one plain fill instead.
    if (dc->GetDeviceCaps(BITSPIXEL) <= 8) {
        dc->FillSolidRect(rect, last);
        return;
    }

    const int n = horizontal ? rect.Width() : rect.Height();
    if (n <= 0)
        return;

    const double r1 = GetRValue(first), g1 = GetGValue(first), b1 = GetBValue(first);
    const double r2 = GetRValue(last), g2 = GetGValue(last), b2 = GetBValue(last);
    for (int i = 0; i < n; ++i) {
        // One line alone takes the first colour rather than dividing by zero.
        const double t = n > 1 ? double(i) / double(n - 1) : 0.0;
        const double u = 1.0 - t;
        const int r = int(u * r1 + t * r2);
        const int g = int(u * g1 + t * g2);
        const int b = int(u * b1 + t * b2);
        const CRect band = horizontal ? CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom)
                                      : CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1);
        dc->FillSolidRect(band, RGB(r, g, b));
    }
}

void CSideBanner::DrawEdgeLine(CDC *dc, CRect rect)
{
    CPen pen(PS_SOLID, 0, m_crEdge);
    CPen *old = dc->SelectObject(&pen);
    if (m_nEdge & BANNER_LEFT) {
        dc->MoveTo(rect.right - 1, rect.top);
        dc->LineTo(rect.right - 1, rect.bottom);
    } else if (m_nEdge & BANNER_RIGHT) {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.left, rect.bottom);
    } else if (m_nEdge & BANNER_TOP) {
        dc->MoveTo(rect.left, rect.bottom - 1);
        dc->LineTo(rect.right, rect.bottom - 1);
    } else if (m_nEdge & BANNER_BOTTOM) {
        dc->MoveTo(rect.left, rect.top);
        dc->LineTo(rect.right, rect.top);
    }
    dc->SelectObject(old);
    pen.DeleteObject();
}

void CSideBanner::DrawTexts(CDC *dc, CRect rect)
{
    if (m_hIcon)
        DrawBannerIcon(dc, &rect);

    const int mx = m_nMarginX, my = m_nMarginY, gx = m_nCaptionGapX, gy = m_nCaptionGapY;
    const int h = m_lfTitle.lfHeight;
    int x = rect.left + mx, y = rect.top + my; // no edge: not a supported layout
    int xc = rect.left, yc = rect.top;
    bool turned = true;
    int angle = 0;
    if (m_nEdge & BANNER_LEFT) {
        angle = 900;
        x = rect.left + mx;
        y = rect.bottom - my;
        xc = rect.left + mx + gx - h;
        yc = rect.bottom - my - gy;
    } else if (m_nEdge & BANNER_RIGHT) {
        angle = -900;
        x = rect.right - mx;
        y = rect.top + my;
        xc = rect.right - mx - gx + h;
        yc = rect.top + my + gy;
    } else if (m_nEdge & (BANNER_TOP | BANNER_BOTTOM)) {
        x = rect.right - mx;
        y = rect.bottom - my;
        xc = rect.right - mx + gx;
        yc = rect.bottom - my + gy + h;
    } else {
        turned = false;
    }
    if (turned) {
        m_lfTitle.lfEscapement = m_lfTitle.lfOrientation = angle;
        m_lfCaption.lfEscapement = m_lfCaption.lfOrientation = angle;
    }

    dc->SetBkMode(TRANSPARENT);

    dc->SetTextColor(m_crTitle);
    CFont title;
    title.CreateFontIndirect(&m_lfTitle);
    CFont *old = dc->SelectObject(&title);
    dc->TextOut(x, y, m_strTitle);
    dc->SelectObject(old);
    title.DeleteObject();

    dc->SetTextColor(m_crCaption);
    CFont caption;
    caption.CreateFontIndirect(&m_lfCaption);
    old = dc->SelectObject(&caption);
    CRect box(xc - kCaptionBoxWidth, yc - kCaptionBoxHeight, xc, yc);
    dc->DrawText(m_strCaption, &box, DT_RIGHT | DT_VCENTER);
    dc->SelectObject(old);
    caption.DeleteObject();
}

void CSideBanner::DrawBannerIcon(CDC *dc, RECT *rect)
{
    if (!m_hIcon || !rect)
        return;
    const int mx = m_nMarginX, my = m_nMarginY;
    const int iconW = m_bmIcon.bmWidth, iconH = m_bmIcon.bmHeight;
    int x = rect->left, y = rect->top;

    // Along the banner; the rectangle loses the icon's side so the title moves past it.
    if (m_nEdge & BANNER_LEFT) {
        x = rect->left;
        if (m_nIconFlags & BANNER_ICON_BEFORE) {
            y = rect->bottom - my - iconH;
            rect->bottom = y;
        } else if (m_nIconFlags & BANNER_ICON_AFTER) {
            rect->top = rect->top + my;
            y = rect->top;
        }
    } else if (m_nEdge & BANNER_RIGHT) {
        x = rect->left;
        if (m_nIconFlags & BANNER_ICON_BEFORE) {
            y = rect->top + my;
            rect->top = y + iconH;
        } else if (m_nIconFlags & BANNER_ICON_AFTER) {
            y = rect->bottom - my - iconH;
            rect->bottom = y;
        }
    } else if (m_nEdge & (BANNER_TOP | BANNER_BOTTOM)) {
        y = rect->top;
        if (m_nIconFlags & BANNER_ICON_BEFORE) {
            x = rect->left + mx;
            rect->left = x + iconW;
        } else if (m_nIconFlags & BANNER_ICON_AFTER) {
            x = rect->right - mx - iconW;
            rect->right = x;
        }
    }

    // Across the banner, from the narrowed rectangle.
    const int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
    if (m_nEdge & BANNER_LEFT) {
        if (m_nIconFlags & BANNER_ICON_ABOVE)
            x = L;
        else if (m_nIconFlags & BANNER_ICON_MIDDLE)
            x = (L + R) / 2 - iconW / 2;
        else if (m_nIconFlags & BANNER_ICON_BELOW)
            x = R - iconW - 1;
    } else if (m_nEdge & BANNER_RIGHT) {
        if (m_nIconFlags & BANNER_ICON_ABOVE)
            x = R - iconW;
        else if (m_nIconFlags & BANNER_ICON_MIDDLE)
            x = (L + R) / 2 - iconW / 2;
        else if (m_nIconFlags & BANNER_ICON_BELOW)
            x = L + 1;
    } else if (m_nEdge & (BANNER_TOP | BANNER_BOTTOM)) {
        if (m_nIconFlags & BANNER_ICON_ABOVE)
            y = T + 1;
        else if (m_nIconFlags & BANNER_ICON_MIDDLE)
            y = (T + B) / 2 - iconH / 2;
        else if (m_nIconFlags & BANNER_ICON_BELOW)
            y = B - iconH - 1;
    }
    dc->DrawIcon(x, y, m_hIcon);
}
