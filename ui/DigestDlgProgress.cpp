// A long digest's progress on the main dialog, and the focus kept across a calculation.
#include "ui/DigestDlg.h"

#include "res/DialogTemplate.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <QCursor>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

namespace {

// About ten samples a second: smooth enough to watch, nothing for the window thread.
constexpr int kProgressIntervalMs = 100;

std::string Caption(unsigned nIDTemplate)
{
    const res::DialogTemplate *tmpl = res::FindDialogTemplate(nIDTemplate);
    return tmpl && tmpl->caption ? tmpl->caption : "";
}

} // namespace

void CDigestDlg::BeginProgress()
{
    // Only a file large enough for the please-wait notice shows its progress.
    if (GetDlgItemText(IDC_MD5) != res::LoadString(IDS_CALCULATING))
        return;
    StartSampling(m_progress);
}

void CDigestDlg::ShowReadingAgain(const CDigestProgress *read)
{
    // A calculation's own progress is never taken over; it ends any second read anyway.
    if (m_bAwaitingResult)
        return;
    if (read)
        StartSampling(*read);
    else if (m_pSampled != &m_progress)
        EndProgress();
}

void CDigestDlg::StartSampling(const CDigestProgress &progress)
{
    m_pSampled = &progress;
    if (!m_pProgressTimer) {
        m_pProgressTimer = new QTimer(this);
        connect(m_pProgressTimer, &QTimer::timeout, this, &CDigestDlg::UpdateProgress);
    }
    m_bShowingProgress = true;
    m_rate.Clear();
    m_pProgressTimer->start(kProgressIntervalMs);
    UpdateProgress();
}

void CDigestDlg::UpdateProgress()
{
    if (!m_bShowingProgress)
        return;
    const std::uint64_t total = m_pSampled->m_nBytesTotal.load(std::memory_order_relaxed);
    const std::uint64_t done = std::min(m_pSampled->m_nBytesDone.load(std::memory_order_relaxed), total);
    m_rate.Add(CTransferRate::Clock::now(), done);
    const double fraction = total ? double(done) / double(total) : 0.0;

    // The fill stands behind the notice and behind the busy message a drop puts over it,
    // since both speak of the digest still running; any other text takes it away. A second
    // read ends as soon as the box's digest changes, so its fill stands behind that digest.
    const std::string shown = GetDlgItemText(IDC_MD5);
    if (m_pSampled != &m_progress || shown == res::LoadString(IDS_CALCULATING) ||
        shown == res::LoadString(IDS_BUSY))
        m_editResult.SetProgress(fraction);
    else
        m_editResult.ClearProgress();

    const QString title =
        QString::fromStdString(ProgressTitle(ProgressPercent(done, total), Caption(GetTemplateId())));
    if (windowTitle() != title)
        setWindowTitle(title);

    QWidget *box = GetDlgItem(IDC_MD5);
    const QString tip = QString::fromStdString(ProgressToolTip(done, total, m_rate.BytesPerSecond()));
    box->setToolTip(tip);
    // A tip already open follows the figures.
    if (QToolTip::isVisible() && box->underMouse())
        QToolTip::showText(QCursor::pos(), tip, box);

    m_launcher.SetProgress(fraction);
}

void CDigestDlg::EndProgress()
{
    if (!m_bShowingProgress)
        return;
    m_bShowingProgress = false;
    m_pSampled = &m_progress;
    m_pProgressTimer->stop();
    m_editResult.ClearProgress();
    setWindowTitle(QString::fromStdString(Caption(GetTemplateId())));
    QWidget *box = GetDlgItem(IDC_MD5);
    if (QToolTip::isVisible() && box->underMouse())
        QToolTip::hideText();
    box->setToolTip(QString());
    m_launcher.Clear();
}

void CDigestDlg::KeepFocus()
{
    m_pFocusBefore = focusWidget();
    // A disabled button hands the focus on to the next one, Exit, where Enter would close
    // the window: the read-only result box holds it while the job runs.
    if (m_pFocusBefore == GetDlgItem(IDC_BROWSE) || m_pFocusBefore == GetDlgItem(IDOK))
        GetDlgItem(IDC_MD5)->setFocus(Qt::OtherFocusReason);
}

void CDigestDlg::RestoreFocus()
{
    QWidget *before = m_pFocusBefore;
    m_pFocusBefore = nullptr;
    // Unless the user has put it elsewhere meanwhile.
    QWidget *now = focusWidget();
    if (before && before->isEnabled() && before->isVisible() && (!now || now == GetDlgItem(IDC_MD5)))
        before->setFocus(Qt::OtherFocusReason);
}
