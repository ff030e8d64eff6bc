#include "app/DigestApp.h"

#include "res/resource.h"
#include "ui/DigestDlg.h"

#include <QTimer>

CDigestApp::CDigestApp() : CWinApp(nullptr) {}

bool CDigestApp::OnCmdMsg(unsigned nID)
{
    if (nID == ID_HELP) {
        OnHelp();
        return true;
    }
    return CWinApp::OnCmdMsg(nID);
}

bool CDigestApp::InitInstance()
{
    AfxEnableControlContainer();

    CDigestDlg dlg;
    m_pMainWnd = &dlg;
    if (!m_startupFiles.empty()) {
        // Runs once the modal loop has shown the window.
        QTimer::singleShot(0, &dlg, [this, &dlg] { dlg.OpenNamedFiles(m_startupFiles); });
    }
    dlg.DoModal();

    // The dialog has ended: leave without the application's message loop.
    return false;
}
