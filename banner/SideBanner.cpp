#include "banner/SideBanner.h"

#include "platform/gui/WindowRect.h"
#include "platform/gui/WndClass.h"

CSideBanner::CSideBanner() : QWidget(nullptr), CWndClassRegistrar("KCSideBanner")
{
    Register();

    CFont font;
    font.CreatePointFont(110, "Tahoma Bold");
    font.GetLogFont(&m_lfTitle);
    font.DeleteObject();
    font.CreatePointFont(85, "Tahoma");
    font.GetLogFont(&m_lfCaption);
    font.DeleteObject();

    m_pfnGradientFill = LookUpGradientFill();

    // Every paint covers the whole client area: nothing is erased beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

CSideBanner::~CSideBanner()
{
    if (m_hBitmap && m_bOwnBitmap)
        DeleteObject(m_hBitmap);
    if (m_hIcon && m_bOwnIcon)
        DestroyIcon(m_hIcon);
}

bool CSideBanner::Create(std::uint32_t style, const RECT &rect, QWidget *parent, unsigned id, void *)
{
    WNDCLASS wc;
    if (m_bCreated || !parent || !GetClassInfo(m_strClassName, &wc))
        return false;
    setParent(parent);
    setGeometry(CRect(rect).ToQRect());
    setCursor(wc.hCursor);
    setAutoFillBackground(wc.hbrBackground);
    m_nID = id;
    setProperty("controlId", id);
    m_bCreated = true;
    if (style & WS_VISIBLE)
        show();
    return true;
}

bool CSideBanner::Attach(QWidget *parent, int edgeFlags, unsigned id)
{
    if (!parent)
        return false;
    m_pParent = parent;
    m_nEdge = edgeFlags;

    // Grow the parent by the thickness; its top-left corner stays where it is.
    const CRect window = GetWindowRect(parent);
    int width = window.Width(), height = window.Height();
    if (m_nEdge & (BANNER_LEFT | BANNER_RIGHT))
        width += m_nSize;
    else if (m_nEdge & (BANNER_TOP | BANNER_BOTTOM))
        height += m_nSize;
    SetWindowPos(parent, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

    MoveSiblings(m_nSize);
    Create(WS_CHILD | WS_VISIBLE, StripRect(m_nEdge, m_nSize), parent, id, nullptr);
    return true;
}

CRect CSideBanner::StripRect(int edgeFlags, int size) const
{
    const CRect c = GetClientRect(m_pParent);
    if (edgeFlags & BANNER_LEFT)
        return CRect(c.left, c.top, c.left + size, c.bottom);
    if (edgeFlags & BANNER_RIGHT)
        return CRect(c.right - size, c.top, c.right, c.bottom);
    if (edgeFlags & BANNER_TOP)
        return CRect(c.left, c.top, c.right, c.top + size);
    if (edgeFlags & BANNER_BOTTOM)
        return CRect(c.left, c.bottom - size, c.right, c.bottom);
    return c;
}

void CSideBanner::MoveSiblings(int distance)
{
    if (!m_pParent)
        return;
    // Only the parent's own children: deeper widgets move with their parents.
    const auto children = m_pParent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child || child == this || child->isWindow())
            continue;
        CRect r = CRect::FromQRect(child->geometry());
        if (m_nEdge & BANNER_LEFT) {
            r.left += distance;
            r.right += distance;
        } else if (m_nEdge & BANNER_TOP) {
            r.top += distance;
            r.bottom += distance;
        }
        MoveWindow(child, r.left, r.top, r.Width(), r.Height(), true);
    }
}

void CSideBanner::Reposition()
{
    if (!m_bCreated || !m_pParent)
        return;
    const CRect strip = StripRect(m_nEdge, m_nSize);
    MoveWindow(this, strip.left, strip.top, strip.Width(), strip.Height(), true);
}

void CSideBanner::SetSize(int size)
{
    if (!m_bCreated || !m_pParent) {
        m_nSize = size;
        return;
    }
    const int d = size - m_nSize;
    if (m_nEdge & (BANNER_LEFT | BANNER_TOP))
        MoveSiblings(d);

    const CRect w = GetWindowRect(m_pParent);
    if (m_nEdge & BANNER_LEFT)
        SetWindowPos(m_pParent, 0, 0, w.Width() + d, w.Height(), SWP_NOMOVE | SWP_NOZORDER);
    else if (m_nEdge & BANNER_RIGHT)
        SetWindowPos(m_pParent, w.left - d, w.top, w.Width() + d, w.Height(), SWP_NOZORDER);
    else if (m_nEdge & BANNER_TOP)
        SetWindowPos(m_pParent, 0, 0, w.Width(), w.Height() + d, SWP_NOMOVE | SWP_NOZORDER);
    else if (m_nEdge & BANNER_BOTTOM)
        SetWindowPos(m_pParent, w.left, w.top - d, w.Width(), w.Height() + d, SWP_NOZORDER);

    const CRect strip = StripRect(m_nEdge, size);
    MoveWindow(this, strip.left, strip.top, strip.Width(), strip.Height(), true);
    m_pParent->update();
    m_nSize = size;
}

void CSideBanner::SetEdge(int edgeFlags)
{
    if ((edgeFlags & 0xF) == (m_nEdge & 0xF))
        return;
    const int size = m_nSize;
    SetSize(0);
    m_nEdge = edgeFlags;
    SetSize(size);
    if (m_bCreated && m_pParent) {
        Reposition();
        m_pParent->update();
    }
}

void CSideBanner::Repaint()
{
    if (m_bCreated)
        update();
}

void CSideBanner::SetFillColours(COLORREF first, COLORREF second)
{
    m_crFill1 = first;
    m_crFill2 = second;
}

void CSideBanner::SetFillStyle(int fillStyle)
{
    m_nFillStyle = fillStyle;
    Repaint();
}

void CSideBanner::SetEdgeColour(COLORREF colour)
{
    m_crEdge = colour;
}

void CSideBanner::SetTitle(const QString &title)
{
    m_strTitle = title;
    Repaint();
}

void CSideBanner::SetCaption(const QString &caption)
{
    m_strCaption = caption;
    Repaint();
}

void CSideBanner::SetBitmap(HBITMAP bitmap, bool owned)
{
    if (m_hBitmap && m_bOwnBitmap)
        DeleteObject(m_hBitmap);
    m_bOwnBitmap = owned;
    m_hBitmap = bitmap;
}

bool CSideBanner::SetIcon(HICON icon, int iconFlags, bool owned)
{
    if (m_bOwnIcon && m_hIcon)
        DestroyIcon(m_hIcon);
    m_bOwnIcon = owned;
    m_nIconFlags = iconFlags;
    m_hIcon = icon;

    bool result = true;
    if (m_hIcon) {
        ICONINFO info{};
        if (!GetIconInfo(m_hIcon, &info)) {
            result = false;
        } else {
            BITMAP bm;
            if (GetObject(info.hbmColor, &bm))
                m_bmIcon = bm;
            else
                result = false; // a monochrome icon has no colour bitmap to measure
            // Both copies are ours, whether or not the size could be read.
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
            if (info.hbmMask)
                DeleteObject(info.hbmMask);
        }
    }
    if (m_bCreated && m_hIcon)
        Repaint();
    return result;
}

void CSideBanner::SetTitleFont(const CFont *font)
{
    if (!font)
        return;
    font->GetLogFont(&m_lfTitle);
    Repaint();
}

void CSideBanner::SetCaptionFont(const CFont *font)
{
    if (!font)
        return;
    font->GetLogFont(&m_lfCaption);
    Repaint();
}

void CSideBanner::GetTitleFont(LOGFONT *out) const
{
    if (out)
        *out = m_lfTitle;
}

void CSideBanner::GetCaptionFont(LOGFONT *out) const
{
    if (out)
        *out = m_lfCaption;
}
