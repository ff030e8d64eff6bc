#include "platform/gui/WindowRect.h"

#include <QWidget>

CRect GetWindowRect(const QWidget *window)
{
    if (!window)
        return CRect();
    if (window->isWindow())
        return CRect::FromQRect(window->frameGeometry());
    return CRect::FromQRect(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

CRect GetClientRect(const QWidget *window)
{
    return window ? CRect(0, 0, window->width(), window->height()) : CRect();
}

void SetWindowPos(QWidget *window, int x, int y, int cx, int cy, unsigned flags)
{
    if (!window)
        return;
    const CRect now = GetWindowRect(window);
    if (!(flags & SWP_NOSIZE)) {
        // The frame stays as thick as it is: the client area takes the whole change.
        const QSize client = window->size() + QSize(cx - now.Width(), cy - now.Height());
        window->resize(client.expandedTo(QSize(0, 0)));
    }
    if (!(flags & SWP_NOMOVE)) {
        if (window->isWindow())
            window->move(x, y); // a top-level window's position is its frame's
        else if (QWidget *parent = window->parentWidget())
            window->move(parent->mapFromGlobal(QPoint(x, y)));
    }
}

void MoveWindow(QWidget *window, int x, int y, int cx, int cy, bool repaint)
{
    if (!window)
        return;
    window->setGeometry(x, y, cx, cy);
    if (repaint)
        window->update();
}
