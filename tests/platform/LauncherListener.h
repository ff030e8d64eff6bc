#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QObject>

#include <vector>

// Collects the taskbar entry's progress signals seen on a session bus, in the order sent.
class LauncherListener : public QObject
{
    Q_OBJECT

  public:
    // Connects to the bus at the address and listens; false where it cannot.
    bool Listen(const QByteArray &address);

    // The share a signal carries, and whether it shows the bar.
    static double Progress(const QDBusMessage &message);
    static bool Visible(const QDBusMessage &message);
    static QString AppUri(const QDBusMessage &message);

    std::vector<QDBusMessage> m_messages;

  public slots:
    void OnUpdate(const QDBusMessage &message) { m_messages.push_back(message); }
};
