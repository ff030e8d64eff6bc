// The calculation job's members of the main dialog.
#include "ui/DigestDlg.h"

#include "res/resource.h"

void CDigestDlg::StartCalculation()
{
    if (m_pWorker)
        return;
    const std::string strPath = GetDlgItemText(IDC_PATH);
    if (strPath.empty())
        return;
    if (!CheckFile())
        return;

    m_wanted = m_verdict.OnCalculationStart();
    m_strPath = strPath;
    KeepFocus();
    EnableCommands(false);
    m_progress.Reset();
    CWinThread *pWorker = AfxBeginThread(CalculationThreadProc, static_cast<CCalculationJob *>(this));
    // The record deletes itself when the worker ends, so closing waits on the end state,
    // taken now: the worker cannot end before this thread has served its hand-over.
    m_pWorkerEnd = pWorker ? pWorker->GetEnd() : nullptr;
    m_pWorker = pWorker;
    if (pWorker)
        BeginProgress();
}

void CDigestDlg::EnableCommands(bool bEnable)
{
    SendToWindow([this, bEnable] {
        EnableWindow(GetDlgItem(IDC_BROWSE), bEnable);
        EnableWindow(GetDlgItem(IDOK), bEnable);
        if (bEnable)
            RestoreFocus();
    });
}

std::string CDigestDlg::GetPath() const
{
    return m_strPath;
}

void CDigestDlg::SetResult(std::string strResult)
{
    m_strResult = std::move(strResult);
}

bool CDigestDlg::IsClosing() const
{
    return m_bClosing;
}

void CDigestDlg::ShowResult()
{
    SendToWindow([this] {
        EndProgress();
        SetDlgItemText(IDC_MD5, m_strResult);
        m_verdict.OnResultShown(m_strPath, std::move(m_foundByWorker), std::move(m_digestsByWorker));
        m_foundByWorker.clear();
        m_digestsByWorker.clear();
    });
}

void CDigestDlg::SetExpected(std::vector<verify::Expected> expected)
{
    m_foundByWorker = std::move(expected);
}

void CDigestDlg::SetDigests(verify::Digests digests)
{
    m_digestsByWorker = std::move(digests);
}

void CDigestDlg::ClearWorker()
{
    m_pWorker = nullptr;
}

void CDigestDlg::OnDestroy()
{
    // From here on the window drops the worker's changes, one already waiting included,
    // so the wait below always ends.
    CDialog::OnDestroy();
    m_verdict.OnClose();
    m_bClosing = true;
    // Nobody will see the digest: it stops before its next view, so the wait is short.
    m_progress.RequestStop();
    // Nothing between the flag and this test: a worker released just now must still be
    // seen as recorded, or the window would go before it has ended.
    if (m_pWorker && m_pWorkerEnd)
        m_pWorkerEnd->Wait();
    EndProgress();
}
