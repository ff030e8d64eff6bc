#pragma once

#include "platform/gui/Brush.h"
#include "platform/gui/Colour.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Font.h"

// The result box: whatever text it is given, in blue bold 14-pixel 宋体 on the
// button-face colour. Read-only; its text can be selected and copied.
class CResultEdit : public CEdit
{
  public:
    CResultEdit();
    ~CResultEdit() override;

  protected:
    void PreSubclassWindow() override;
    HBRUSH CtlColor(CDC *pDC, unsigned nCtlColor) override;

  private:
    COLORREF m_crText;
    CBrush m_brBack; // the button face of the moment the box was made
    CFont m_font;
};
