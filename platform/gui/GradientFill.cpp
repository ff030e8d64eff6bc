#include "platform/gui/GradientFill.h"

#include "platform/gui/DC.h"

#include <QLinearGradient>
#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> g_available{true};

QColor colourOf(const TRIVERTEX &v)
{
    return QColor(v.Red >> 8, v.Green >> 8, v.Blue >> 8);
}

// Pixel centres of the first and last line between two vertex coordinates.
void ends(int from, int to, qreal *start, qreal *stop)
{
    *start = from < to ? from + 0.5 : from - 0.5;
    *stop = from < to ? to - 0.5 : to + 0.5;
}

} // namespace

bool GradientFill(CDC *dc, TRIVERTEX *vertices, std::uint32_t vertexCount, void *mesh,
                  std::uint32_t meshCount, std::uint32_t mode)
{
    if (!dc || !dc->Painter().isActive() || !vertices || !mesh || mode > GRADIENT_FILL_RECT_V)
        return false;
    const auto *rects = static_cast<const GRADIENT_RECT *>(mesh);
    QPainter &painter = dc->Painter();
    for (std::uint32_t i = 0; i < meshCount; ++i) {
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return false;
        const TRIVERTEX &a = vertices[rects[i].UpperLeft];
        const TRIVERTEX &b = vertices[rects[i].LowerRight];
        const QRect area(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                         QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
        if (area.isEmpty())
            continue;
        qreal start, stop;
        QLinearGradient gradient;
        if (mode == GRADIENT_FILL_RECT_H) {
            ends(a.x, b.x, &start, &stop);
            gradient = QLinearGradient(start, 0, stop, 0);
        } else {
            ends(a.y, b.y, &start, &stop);
            gradient = QLinearGradient(0, start, 0, stop);
        }
        gradient.setColorAt(0, colourOf(a));
        gradient.setColorAt(1, colourOf(b));
        painter.fillRect(area, gradient);
    }
    return true;
}

PFNGRADIENTFILL LookUpGradientFill()
{
    return g_available ? &GradientFill : nullptr;
}

void SetGradientFillAvailable(bool available)
{
    g_available = available;
}
