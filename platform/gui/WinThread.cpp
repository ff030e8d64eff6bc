#include "platform/gui/WinThread.h"

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

namespace {
std::atomic<bool> g_failNextStart{false};
}

void CThreadEnd::Wait()
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_bEnded; });
}

bool CThreadEnd::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, timeout, [this] { return m_bEnded; });
}

bool CThreadEnd::HasEnded()
{
    std::lock_guard lock(m_mutex);
    return m_bEnded;
}

unsigned CThreadEnd::ExitCode()
{
    std::lock_guard lock(m_mutex);
    return m_nExitCode;
}

void CThreadEnd::Finish(unsigned exitCode)
{
    std::lock_guard lock(m_mutex);
    m_nExitCode = exitCode;
    m_bEnded = true;
    m_ended.notify_all();
}

void CWinThread::Run(AFX_THREADPROC proc, void *param)
{
    const unsigned exitCode = proc(param);
    // Keep the end state past the record's own deletion.
    const std::shared_ptr<CThreadEnd> end = m_end;
    delete this;
    end->Finish(exitCode);
}

void AfxFailNextThreadStart()
{
    g_failNextStart = true;
}

CWinThread *AfxBeginThread(AFX_THREADPROC proc, void *param)
{
    auto *record = new CWinThread;
    try {
        if (g_failNextStart.exchange(false))
            throw std::system_error(EAGAIN, std::generic_category(), "thread creation refused");
        std::thread(&CWinThread::Run, record, proc, param).detach();
    } catch (const std::system_error &) {
        delete record;
        return nullptr;
    }
    return record;
}
