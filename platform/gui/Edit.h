#pragma once

#include "platform/gui/Brush.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

class CDC;
class CFont;
#include <QLineEdit>

// Kinds of colour request: a read-only edit asks like a static control.
enum { CTLCOLOR_EDIT = 1, CTLCOLOR_STATIC = 6 };

// An object bound to an edit control of a dialog, after the control exists: the
// control keeps its widget, the object adds its own look and behaviour to it.
class CEdit : public QObject
{
  public:
    CEdit() = default;
    ~CEdit() override;

    // Binds the object to the control; false when it is null or the object is bound.
    bool SubclassWindow(QLineEdit *control);
    QLineEdit *GetSafeHwnd() const { return m_pControl; }

    // The control draws its text in the font from its next repaint on (null: the
    // platform's default font).
    void SetFont(const CFont *font, bool redraw = true);

  protected:
    // Called once, as the object is bound, before any of its handling applies.
    virtual void PreSubclassWindow() {}

    // The colour request reflected back to the control before it paints: set the text
    // and background colours on the context and return the brush for the box, or
    // return null to leave the dialog's default colours.
    virtual HBRUSH CtlColor(CDC *pDC, unsigned nCtlColor);

    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void PaintColours();

    QPointer<QLineEdit> m_pControl;
    QPalette m_defaultPalette;
};

// What DoDataExchange works on: the dialog whose controls are bound.
class CDialog;
struct CDataExchange
{
    CDialog *m_pDlgWnd;
    bool m_bSaveAndValidate;
};

// Binds the dialog's control `id` to the object on the first exchange.
void DDX_Control(CDataExchange *pDX, int id, CEdit &control);
