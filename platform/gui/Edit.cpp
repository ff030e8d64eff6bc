#include "platform/gui/Edit.h"

#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Font.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

CEdit::~CEdit()
{
    if (m_pControl)
        m_pControl->removeEventFilter(this);
}

bool CEdit::SubclassWindow(QLineEdit *control)
{
    if (!control || m_pControl)
        return false;
    m_pControl = control;
    m_defaultPalette = control->palette();
    PreSubclassWindow();
    control->installEventFilter(this);
    control->update();
    return true;
}

void CEdit::SetFont(const CFont *font, bool redraw)
{
    if (!m_pControl)
        return;
    m_pControl->setFont(font && font->IsValid() ? WithSubstitutes(font->ToQFont()) : QFont());
    if (redraw)
        m_pControl->update();
}

HBRUSH CEdit::CtlColor(CDC *, unsigned)
{
    return nullptr;
}

bool CEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pControl && event->type() == QEvent::Paint)
        PaintColours();
    return false; // the control paints its frame and text over what was laid down here
}

void CEdit::PaintColours()
{
    QLineEdit *edit = m_pControl;
    CDC dc(nullptr);
    dc.SetTextColor(FromQColor(m_defaultPalette.color(QPalette::Text)));
    dc.SetBkColor(FromQColor(m_defaultPalette.color(QPalette::Base)));
    const HBRUSH brush = CtlColor(&dc, edit->isReadOnly() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT);

    QPalette wanted = m_defaultPalette;
    if (brush) {
        wanted.setColor(QPalette::Text, ToQColor(dc.GetTextColor()));
        wanted.setColor(QPalette::Base, Qt::transparent);
    }
    if (edit->palette() != wanted)
        edit->setPalette(wanted);
    if (!brush)
        return;

    QPainter painter(edit);
    const QRect inside = edit->rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, ToQColor(brush->Colour()));

    // The text's cells are filled in the background colour, as an opaque text output does.
    const QString text = edit->displayText();
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(edit->font());
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursorX = cursor.x() + cursor.width() / 2;
    const int startX = cursorX - metrics.horizontalAdvance(text.left(edit->cursorPosition()));
    const QRect cells(startX, cursor.top(), metrics.horizontalAdvance(text), cursor.height());
    painter.setClipRect(inside);
    painter.fillRect(cells, ToQColor(dc.GetBkColor()));
}

void DDX_Control(CDataExchange *pDX, int id, CEdit &control)
{
    if (control.GetSafeHwnd() || !pDX || !pDX->m_pDlgWnd)
        return;
    control.SubclassWindow(qobject_cast<QLineEdit *>(pDX->m_pDlgWnd->GetDlgItem(id)));
}
