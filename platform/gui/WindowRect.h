#pragma once

#include "platform/gui/Rect.h"

class QWidget;

#ifndef SWP_NOSIZE
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#endif

// The window's rectangle in screen coordinates: a top-level window with its frame
// (where the desktop reports one), a child window as its area within its parent.
CRect GetWindowRect(const QWidget *window);
// The client rectangle: (0, 0, width, height).
CRect GetClientRect(const QWidget *window);

// Gives the window a new window rectangle: (x, y) in screen coordinates and the size
// including the frame, as GetWindowRect reports them. SWP_NOMOVE keeps the position,
// SWP_NOSIZE the size; the stacking order is never changed here.
void SetWindowPos(QWidget *window, int x, int y, int cx, int cy, unsigned flags);

// Moves a child within its parent's client area, repainting it when asked.
void MoveWindow(QWidget *window, int x, int y, int cx, int cy, bool repaint = true);
