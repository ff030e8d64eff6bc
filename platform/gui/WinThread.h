#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// A worker thread's end as seen from outside: stays valid after the thread's record is gone.
class CThreadEnd
{
  public:
    // Blocks until the thread's procedure has returned.
    void Wait();
    // Waits at most the given time; true when the procedure has returned.
    bool WaitFor(std::chrono::milliseconds timeout);
    bool HasEnded();
    // The procedure's exit code; meaningful once it has ended.
    unsigned ExitCode();

    void Finish(unsigned exitCode);

  private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bEnded = false;
    unsigned m_nExitCode = 0;
};

using AFX_THREADPROC = unsigned (*)(void *);

// The record of a running worker thread. It deletes itself when the procedure returns,
// so a waiter keeps the shared end state instead of the record.
class CWinThread
{
  public:
    std::shared_ptr<CThreadEnd> GetEnd() const { return m_end; }

  private:
    friend CWinThread *AfxBeginThread(AFX_THREADPROC, void *);
    CWinThread() = default;
    void Run(AFX_THREADPROC proc, void *param);

    std::shared_ptr<CThreadEnd> m_end = std::make_shared<CThreadEnd>();
};

// Starts `proc(param)` on a new thread at once, with normal priority and the default stack.
// Returns the thread's record, or null when no thread could be created.
CWinThread *AfxBeginThread(AFX_THREADPROC proc, void *param);

// Test hook: the next AfxBeginThread fails as when the system has no thread to give.
void AfxFailNextThreadStart();
