#include "platform/gui/Font.h"

bool CFont::CreatePointFont(int tenthsOfPoint, const char *faceName)
{
    m_lf = PointFontRecord(tenthsOfPoint, faceName);
    m_bValid = true;
    return true;
}

bool CFont::CreateFontIndirect(const LOGFONT *lf)
{
    if (!lf)
        return false;
    m_lf = *lf;
    m_bValid = true;
    return true;
}

bool CFont::DeleteObject()
{
    const bool was = m_bValid;
    m_lf = LOGFONT{};
    m_bValid = false;
    return was;
}

bool CFont::GetLogFont(LOGFONT *out) const
{
    if (!out || !m_bValid)
        return false;
    *out = m_lf;
    return true;
}
