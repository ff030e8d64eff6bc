// The result box's progress fill, drawn between its background and its text.
#include "ui/ResultEdit.h"

#include "platform/gui/Colour.h"
#include "ui/ResultLook.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// The fill's width inside the frame, in pixels.
int FillWidth(const QLineEdit *edit, double fraction)
{
    const int inside = edit->width() - 2;
    return inside > 0 ? int(std::lround(inside * fraction)) : 0;
}

} // namespace

QColor ProgressTint(const QPalette &palette)
{
    // The highlight's hue at a fixed lightness and saturation: light enough that every hue
    // stands at least 4.5 : 1 against pure blue, coloured enough to show on a light face.
    const int hue = palette.color(QPalette::Highlight).hslHue();
    return QColor::fromHsl(hue >= 0 ? hue : 210, 153, 217).toRgb();
}

void CResultEdit::SetProgress(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    QLineEdit *edit = GetSafeHwnd();
    const bool moved = !HasProgress() || !edit || FillWidth(edit, fraction) != FillWidth(edit, m_dProgress);
    m_dProgress = fraction;
    if (moved && edit)
        edit->update();
}

void CResultEdit::ClearProgress()
{
    if (!HasProgress())
        return;
    m_dProgress = -1;
    if (QLineEdit *edit = GetSafeHwnd())
        edit->update();
}

bool CResultEdit::eventFilter(QObject *watched, QEvent *event)
{
    const bool swallowed = CEdit::eventFilter(watched, event);
    if (watched == GetSafeHwnd()) {
        // The tip shows below the box, never over its text; focus by keyboard shows it too,
        // where the eye is, for those without a mouse.
        if (event->type() == QEvent::ToolTip) {
            ShowToolTip(static_cast<QHelpEvent *>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Once the focus has settled: a tip shown while focus events go round is hidden
            // by the next one.
            QLineEdit *edit = GetSafeHwnd();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                QMetaObject::invokeMethod(
                    edit,
                    [this, edit] {
                        if (edit->hasFocus())
                            ShowToolTip(edit->mapToGlobal(QPoint(0, 0)));
                    },
                    Qt::QueuedConnection);
        }
        if (event->type() == QEvent::FocusOut && QToolTip::isVisible() && !GetSafeHwnd()->underMouse())
            QToolTip::hideText();
    }
    // Over the background the base laid down, under the text the control draws next.
    if (HasProgress() && event->type() == QEvent::Paint && watched == GetSafeHwnd())
        PaintProgress();
    return swallowed;
}

void CResultEdit::PaintProgress()
{
    QLineEdit *edit = GetSafeHwnd();
    const int width = FillWidth(edit, m_dProgress);
    if (width <= 0)
        return;
    // A dark box takes its dark tint; a verdict's light box the light one.
    const bool dark = m_bDark && !HasVerdict();
    QPainter painter(edit);
    painter.fillRect(QRect(1, 1, width, edit->height() - 2), dark ? m_dark.tint : ProgressTint(edit->palette()));
    // The tint keeps the text legible, so it stays near the box's own colour; a bar along its
    // upper edge, above the text, is what shows the share done at a glance.
    const COLORREF unfilled = HasVerdict() ? m_brVerdict.Colour() : m_brBack.Colour();
    const QRect bar = ProgressBarRect(width);
    painter.fillRect(bar, ProgressBarColour(ToQColor(unfilled), edit->palette().color(QPalette::Active, QPalette::Highlight)));
}

QRect ProgressBarRect(int fillWidth)
{
    // Just inside the frame (below its outline and the shadow inside it), above the text's
    // highest pixels: the stated font fills the box's height down to its lower frame.
    constexpr int kFrame = 2;
    return QRect(1, kFrame, fillWidth, kProgressBarHeight);
}
