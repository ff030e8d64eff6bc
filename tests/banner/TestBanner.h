#pragma once

#include "banner/SideBanner.h"

// The banner with its protected parts reachable from tests.
class TestBanner : public CSideBanner
{
  public:
    using CSideBanner::DrawBannerIcon;
    using CSideBanner::DrawEdgeLine;
    using CSideBanner::DrawTexts;
    using CSideBanner::FillBackground;
    using CSideBanner::FillGradientLines;

    using CSideBanner::m_bmIcon;
    using CSideBanner::m_bOwnBitmap;
    using CSideBanner::m_bOwnIcon;
    using CSideBanner::m_crCaption;
    using CSideBanner::m_crTitle;
    using CSideBanner::m_lfCaption;
    using CSideBanner::m_lfTitle;
    using CSideBanner::m_nCaptionGapX;
    using CSideBanner::m_nCaptionGapY;
    using CSideBanner::m_nEdge;
    using CSideBanner::m_nMarginX;
    using CSideBanner::m_nMarginY;
    using CSideBanner::m_pfnGradientFill;
};
