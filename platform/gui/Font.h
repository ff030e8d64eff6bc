#pragma once

#include "platform/gui/LogFont.h"

#include <QFont>

// A font object made from a description; it keeps the description it was made from
// so that it can be copied out again.
class CFont
{
  public:
    CFont() = default;

    // tenthsOfPoint at the screen's logical DPI; see PointFontRecord.
    bool CreatePointFont(int tenthsOfPoint, const char *faceName);
    bool CreateFontIndirect(const LOGFONT *lf);
    bool DeleteObject();

    bool IsValid() const { return m_bValid; }
    // Copies the description out; false when the font was never made.
    bool GetLogFont(LOGFONT *out) const;
    QFont ToQFont() const { return ::ToQFont(m_lf); }

  private:
    LOGFONT m_lf{};
    bool m_bValid = false;
};
