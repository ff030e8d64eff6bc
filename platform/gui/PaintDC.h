#pragma once

#include "platform/gui/DC.h"

#include <QImage>

class QWidget;

// Painting of a window during its paint event: drawn off-screen over the client area
// and copied onto the window once, when the object goes.
class CPaintDC
{
  public:
    explicit CPaintDC(QWidget *window);
    ~CPaintDC();
    CPaintDC(const CPaintDC &) = delete;
    CPaintDC &operator=(const CPaintDC &) = delete;

    CDC *operator->() { return &m_dc; }
    CDC *GetDC() { return &m_dc; }

  private:
    QWidget *m_pWindow;
    QImage m_image;
    CDC m_dc;
};
