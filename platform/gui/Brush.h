#pragma once

#include "platform/gui/Colour.h"

class CBrush;
// A brush handed to the window layer in answer to a colour request; null for none.
using HBRUSH = const CBrush *;

// A solid brush: one colour fixed when it is made.
class CBrush
{
  public:
    bool CreateSolidBrush(COLORREF colour)
    {
        m_crColour = colour;
        m_bValid = true;
        return true;
    }
    bool DeleteObject()
    {
        const bool was = m_bValid;
        m_bValid = false;
        return was;
    }
    // The handle, or null when no brush was made.
    HBRUSH GetSafeHandle() const { return m_bValid ? this : nullptr; }
    operator HBRUSH() const { return GetSafeHandle(); }
    COLORREF Colour() const { return m_crColour; }

  private:
    COLORREF m_crColour = 0;
    bool m_bValid = false;
};
