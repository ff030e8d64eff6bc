#pragma once

#include "platform/gui/WinApp.h"

#include <string>
#include <vector>

// The application: runs the main dialog once, then the process ends.
class CDigestApp : public CWinApp
{
  public:
    CDigestApp();

    bool InitInstance() override;
    bool OnCmdMsg(unsigned nID) override;

    // Files named on the command line: the dialog opens them as a drop once it shows.
    void SetStartupFiles(std::vector<std::string> files) { m_startupFiles = std::move(files); }

  private:
    std::vector<std::string> m_startupFiles;
};
