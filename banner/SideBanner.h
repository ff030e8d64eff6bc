#pragma once

#include "banner/WndClassRegistrar.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Colour.h"
#include "platform/gui/DC.h"
#include "platform/gui/Font.h"
#include "platform/gui/GradientFill.h"
#include "platform/gui/Icon.h"
#include "platform/gui/LogFont.h"
#include "platform/gui/Rect.h"

#include <QString>
#include <QWidget>
#include <cstdint>

// Docking edge: one of the four. The banner's inner side faces the rest of the parent.
enum { BANNER_LEFT = 1, BANNER_TOP = 2, BANNER_RIGHT = 4, BANNER_BOTTOM = 8 };
// Background.
enum { BANNER_FILL_SOLID = 1, BANNER_FILL_GRADIENT = 2, BANNER_FILL_BITMAP = 4 };
// Icon placement: along the reading direction (1, 2), then across it (4, 8, 0x10).
enum {
    BANNER_ICON_BEFORE = 1,
    BANNER_ICON_AFTER = 2,
    BANNER_ICON_MIDDLE = 4,
    BANNER_ICON_ABOVE = 8,
    BANNER_ICON_BELOW = 0x10,
};

// A strip docked along one edge of a parent widget. Attaching it makes the parent
// larger by the banner's thickness and moves the parent's other children out of the
// way on a left or top edge. It paints a solid, gradient or bitmap background, a
// one-pixel line on its inner side, a title, a caption and an icon.
//
// The banner must be destroyed before its parent (a member of the parent, or an
// object that outlives it only while unattached).
class CSideBanner : public QWidget, public CWndClassRegistrar
{
    Q_OBJECT

  public:
    // Registers the "KCSideBanner" class on first use; raises CResourceException when
    // that fails.
    CSideBanner();
    ~CSideBanner() override;

    // Docks the banner to the parent and creates its window over the freed strip.
    // False, with nothing changed, for a null parent.
    bool Attach(QWidget *parent, int edgeFlags, unsigned id);

    // Re-docks with the new thickness (before Attach it only stores it).
    void SetSize(int size);
    // Moves the banner to another edge; the same edge does nothing.
    void SetEdge(int edgeFlags);
    // Lays the banner out on its edge again, after the owner changed the parent's size.
    void Reposition();
    // Shifts the parent's other direct children by the distance (left edge: right,
    // top edge: down; otherwise they stay).
    void MoveSiblings(int distance);

    void SetFillColours(COLORREF first, COLORREF second);
    void SetFillStyle(int fillStyle);
    void SetEdgeColour(COLORREF colour);
    void SetTitle(const QString &title);
    void SetCaption(const QString &caption);
    // Releases a bitmap it owns, then keeps this one (released later only if owned).
    void SetBitmap(HBITMAP bitmap, bool owned);
    // Releases an icon it owns, then keeps this one and learns its size; false when the
    // size cannot be read (the icon is kept all the same, the last size stays).
    bool SetIcon(HICON icon, int iconFlags, bool owned);
    // Null does nothing.
    void SetTitleFont(const CFont *font);
    void SetCaptionFont(const CFont *font);
    void GetTitleFont(LOGFONT *out) const;
    void GetCaptionFont(LOGFONT *out) const;

    int GetSize() const { return m_nSize; }
    int GetEdge() const { return m_nEdge; }
    int GetFillStyle() const { return m_nFillStyle; }
    int GetIconFlags() const { return m_nIconFlags; }
    QString GetTitle() const { return m_strTitle; }
    QString GetCaption() const { return m_strCaption; }
    HICON GetIcon() const { return m_hIcon; }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    COLORREF GetFillColour1() const { return m_crFill1; }
    COLORREF GetFillColour2() const { return m_crFill2; }
    COLORREF GetEdgeColour() const { return m_crEdge; }
    COLORREF GetTitleColour() const { return m_crTitle; }
    COLORREF GetCaptionColour() const { return m_crCaption; }

    // Whether the banner's window has been created (by Attach or Create).
    bool IsWindow() const { return m_bCreated; }
    unsigned GetDlgCtrlID() const { return m_nID; }
    QWidget *GetAttachedParent() const { return m_pParent; }

    // Makes the banner a child of the parent over rect (parent client coordinates).
    // False when the window exists already or its class is not registered.
    virtual bool Create(std::uint32_t style, const RECT &rect, QWidget *parent, unsigned id,
                        void *context = nullptr);

  protected:
    // Painting, in this order: FillBackground (ending with DrawEdgeLine), then
    // DrawTexts (starting with DrawBannerIcon). Each can be replaced by a subclass.
    virtual void FillBackground(CDC *dc, CRect rect);
    virtual void DrawTexts(CDC *dc, CRect rect);
    virtual void DrawEdgeLine(CDC *dc, CRect rect);
    virtual void DrawBannerIcon(CDC *dc, RECT *rect);

    // A gradient drawn one pixel line at a time; uses no field of the banner.
    void FillGradientLines(CDC *dc, COLORREF colour1, COLORREF colour2, CRect rect, bool horizontal,
                           bool swap);

    void paintEvent(QPaintEvent *event) override;
    void OnPaint();

    // The strip of the parent's client area that the banner takes on the edge.
    CRect StripRect(int edgeFlags, int size) const;
    void Repaint();

    QWidget *m_pParent = nullptr;
    int m_nSize = 150;
    int m_nEdge = 0;
    int m_nFillStyle = BANNER_FILL_GRADIENT;
    int m_nIconFlags = BANNER_ICON_AFTER;
    QString m_strTitle = QStringLiteral("This is the sample title");
    QString m_strCaption;
    HICON m_hIcon = nullptr;
    bool m_bOwnIcon = false;
    BITMAP m_bmIcon{};
    HBITMAP m_hBitmap = nullptr;
    bool m_bOwnBitmap = false;
    PFNGRADIENTFILL m_pfnGradientFill = nullptr;
    int m_nMarginX = 5;
    int m_nMarginY = 3;
    int m_nCaptionGapX = 4;
    int m_nCaptionGapY = 10;
    LOGFONT m_lfTitle{};
    LOGFONT m_lfCaption{};
    COLORREF m_crFill1 = RGB(255, 255, 255);
    COLORREF m_crFill2 = RGB(128, 128, 192);
    COLORREF m_crEdge = RGB(0, 0, 0);
    COLORREF m_crTitle = RGB(0, 0, 0);
    COLORREF m_crCaption = RGB(0, 0, 0);

  private:
    bool m_bCreated = false;
    unsigned m_nID = 0;
};
