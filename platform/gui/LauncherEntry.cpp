#include "platform/gui/LauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <QtGlobal>

const char *const CLauncherEntry::kInterface = "com.canonical.Unity.LauncherEntry";
const char *const CLauncherEntry::kMember = "Update";
const char *const CLauncherEntry::kObjectPath = "/io/github/quenlo/sumvera/LauncherEntry";

namespace {

// Only a session that names its bus has one: asking the bus library otherwise may start
// a bus of its own through the X server, or complain on the terminal.
bool SessionBusNamed()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

CLauncherEntry::CLauncherEntry(const QString &desktopFile)
    : m_appUri(QStringLiteral("application://") + desktopFile)
{
}

CLauncherEntry::~CLauncherEntry()
{
    Clear();
}

void CLauncherEntry::SetProgress(double fraction)
{
    fraction = qBound(0.0, fraction, 1.0);
    // A bar a few hundred pixels long: a step below half a per cent does not show.
    if (m_bShown && qAbs(fraction - m_dShown) < 0.005)
        return;
    if (Send(fraction, true)) {
        m_bShown = true;
        m_dShown = fraction;
    }
}

void CLauncherEntry::Clear()
{
    if (m_bShown)
        Send(0.0, false);
    m_bShown = false;
}

bool CLauncherEntry::Send(double fraction, bool visible)
{
    if (m_bNoBus)
        return false;
    if (!SessionBusNamed()) {
        m_bNoBus = true;
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_bNoBus = true;
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface), QString::fromLatin1(kMember));
    const QVariantMap properties{{QStringLiteral("progress"), fraction},
                                 {QStringLiteral("progress-visible"), visible}};
    signal << m_appUri << properties;
    return bus.send(signal);
}
