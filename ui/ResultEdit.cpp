#include "ui/ResultEdit.h"

#include "platform/gui/DC.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLineEdit>

namespace {
constexpr std::uint8_t GB2312_CHARSET = 134;
}

CResultEdit::CResultEdit() : m_crText(RGB(0, 0, 255))
{
    m_brBack.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    const QColor face = ToQColor(m_brBack.Colour());
    if (!BlueReadsOn(face)) {
        m_bDark = true;
        m_dark = DarkResultLook(face, QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
        m_brBack.CreateSolidBrush(FromQColor(m_dark.back));
    }
    // A character height of 14 pixels, bold, Simplified Chinese.
    const LOGFONT lf{-14, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"};
    m_font.CreateFontIndirect(&lf);
}

CResultEdit::~CResultEdit()
{
    m_font.DeleteObject();
    m_brBack.DeleteObject();
}

void CResultEdit::PreSubclassWindow()
{
    SetFont(&m_font, false);
    CEdit::PreSubclassWindow();
    // A text given to the box shows from its first character, caret at the start: where it
    // is wider than the box its end is cut, never its start.
    QLineEdit *edit = GetSafeHwnd();
    QObject::connect(edit, &QLineEdit::textChanged, this, [edit](const QString &text) {
        edit->setCursorPosition(0);
        // A digest or a message arrives while the focus is elsewhere: said as the box's value.
        QAccessibleValueChangeEvent event(edit, text);
        QAccessible::updateAccessibility(&event);
    });
}

HBRUSH CResultEdit::CtlColor(CDC *pDC, unsigned)
{
    pDC->SetTextColor(m_crText);
    if (HBRUSH brVerdict = VerdictColours(pDC))
        return brVerdict;
    if (m_bDark) {
        // Light text on the box's own dark background, cells included, whatever the face does.
        pDC->SetTextColor(FromQColor(m_dark.text));
        pDC->SetBkColor(m_brBack.Colour());
        return m_brBack;
    }
    // Text cells take the button face of the moment; the box keeps its brush's.
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return m_brBack;
}
