#pragma once

#include <QRect>

// A rectangle as the window layer describes it: right and bottom are exclusive,
// so the width is right - left. Never mix with QRect::right(), which is inclusive.
struct RECT
{
    int left;
    int top;
    int right;
    int bottom;
};

struct CRect : RECT
{
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT &r) : RECT(r) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static CRect FromQRect(const QRect &r)
    {
        return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    }
};

constexpr bool EqualRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(a, b);
}
