#include "platform/gui/WindowCall.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
const QEvent::Type kServeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

CWindowCall::CWindowCall(QObject *parent) : QObject(parent) {}

bool CWindowCall::Send(const std::function<void()> &call)
{
    std::unique_lock lock(m_mutex);
    if (m_bClosed)
        return false;
    // One worker at a time hands over; a second caller waits for the slot.
    m_done.wait(lock, [this] { return m_pPending == nullptr || m_bClosed; });
    if (m_bClosed)
        return false;
    const unsigned long long ticket = ++m_nTicket;
    m_pPending = &call;
    QCoreApplication::postEvent(this, new QEvent(kServeEvent));
    m_done.wait(lock, [&] { return m_nFinished >= ticket; });
    return m_nRan == ticket;
}

void CWindowCall::Close()
{
    std::lock_guard lock(m_mutex);
    m_bClosed = true;
    if (m_pPending) {
        m_pPending = nullptr;
        m_nFinished = m_nTicket;
    }
    m_done.notify_all();
}

bool CWindowCall::HasPending()
{
    std::lock_guard lock(m_mutex);
    return m_pPending != nullptr;
}

bool CWindowCall::event(QEvent *event)
{
    if (event->type() != kServeEvent)
        return QObject::event(event);
    std::unique_lock lock(m_mutex);
    const std::function<void()> *call = m_pPending;
    if (!call)
        return true; // dropped meanwhile
    lock.unlock();
    (*call)();
    lock.lock();
    if (m_pPending == call) {
        m_pPending = nullptr;
        m_nFinished = m_nRan = m_nTicket;
    }
    m_done.notify_all();
    return true;
}
