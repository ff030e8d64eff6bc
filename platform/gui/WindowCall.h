#pragma once

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

// Carries a call from a worker thread over to the thread of a window and waits for it,
// as a message sent to a window from another thread does: the window thread runs it
// when it next takes its events (also inside a nested modal loop).
class CWindowCall : public QObject
{
  public:
    explicit CWindowCall(QObject *parent = nullptr);

    // Worker side: runs `call` on this object's thread and blocks until it has run
    // (true) or was dropped because the window closed (false).
    bool Send(const std::function<void()> &call);

    // Window side: from now on calls are dropped, the one waiting included.
    void Close();

    // Whether a worker waits in Send right now.
    bool HasPending();

  protected:
    bool event(QEvent *event) override;

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    const std::function<void()> *m_pPending = nullptr;
    unsigned long long m_nTicket = 0;   // numbers the calls
    unsigned long long m_nFinished = 0; // the last call that ran or was dropped
    unsigned long long m_nRan = 0;      // the last call that ran
    bool m_bClosed = false;
};
