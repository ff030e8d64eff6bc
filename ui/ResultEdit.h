#pragma once

#include "platform/gui/Brush.h"
#include "platform/gui/Colour.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Font.h"

#include <QColor>
#include <QPalette>

// The result box: whatever text it is given, in blue bold 14-pixel 宋体 on the
// button-face colour. Read-only; its text can be selected and copied.
class CResultEdit : public CEdit
{
  public:
    CResultEdit();
    ~CResultEdit() override;

    // A running digest's share done, 0 to 1, drawn as a fill from the left behind the
    // text until cleared. Without it the box looks as it always does.
    void SetProgress(double fraction);
    void ClearProgress();
    bool HasProgress() const { return m_dProgress >= 0; }

  protected:
    void PreSubclassWindow() override;
    HBRUSH CtlColor(CDC *pDC, unsigned nCtlColor) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void PaintProgress();

    COLORREF m_crText;
    CBrush m_brBack; // the button face of the moment the box was made
    CFont m_font;
    double m_dProgress = -1; // below 0: no progress
};

// The progress fill's colour: a light tint of the palette's highlight, light enough for
// the blue text whatever the palette.
QColor ProgressTint(const QPalette &palette);
