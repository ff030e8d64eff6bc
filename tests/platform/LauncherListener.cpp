#include "LauncherListener.h"

#include "platform/gui/LauncherEntry.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QVariantMap>

namespace {

QVariantMap Properties(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    return args.size() == 2 ? qdbus_cast<QVariantMap>(args[1]) : QVariantMap();
}

} // namespace

bool LauncherListener::Listen(const QByteArray &address)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("listener"));
    return bus.isConnected() &&
           bus.connect(QString(), QString::fromLatin1(CLauncherEntry::kObjectPath),
                       QString::fromLatin1(CLauncherEntry::kInterface), QString::fromLatin1(CLauncherEntry::kMember),
                       this, SLOT(OnUpdate(QDBusMessage)));
}

double LauncherListener::Progress(const QDBusMessage &message)
{
    return Properties(message).value(QStringLiteral("progress")).toDouble();
}

bool LauncherListener::Visible(const QDBusMessage &message)
{
    return Properties(message).value(QStringLiteral("progress-visible")).toBool();
}

QString LauncherListener::AppUri(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    return args.isEmpty() ? QString() : args[0].toString();
}
