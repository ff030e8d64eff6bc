#include "platform/gui/PaintDC.h"

#include <QPainter>
#include <QWidget>

CPaintDC::CPaintDC(QWidget *window)
    : m_pWindow(window), m_image(window->size(), QImage::Format_ARGB32_Premultiplied),
      m_dc((m_image.fill(Qt::transparent), &m_image))
{
}

CPaintDC::~CPaintDC()
{
    m_dc.End();
    QPainter painter(m_pWindow);
    painter.drawImage(0, 0, m_image);
}
