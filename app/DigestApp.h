#pragma once

#include "platform/gui/WinApp.h"

// The application: runs the main dialog once, then the process ends.
class CDigestApp : public CWinApp
{
  public:
    CDigestApp();

    bool InitInstance() override;
    bool OnCmdMsg(unsigned nID) override;
};
