// The taskbar entry's progress signal, seen by a listener on the same session bus; and
// nothing at all where the session has no bus.
#include "platform/gui/LauncherEntry.h"

#include "LauncherListener.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

int g_qtMessages = 0;

} // namespace

TEST(LauncherEntry, SignalsProgressThenClearsItAndWithoutABusDoesNothing)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
    LauncherListener listener;
    ASSERT_TRUE(listener.Listen(address));

    {
        CLauncherEntry entry(QStringLiteral("sumvera.desktop"));
        entry.SetProgress(0.37);
        entry.SetProgress(0.372); // too small a step to see: not sent
        entry.SetProgress(1.5);   // beyond the end: a full bar
        entry.Clear();
        entry.Clear(); // once cleared, nothing more
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.m_messages.size() >= 3; }, 10000));
    QTest::qWait(200);
    ASSERT_EQ(listener.m_messages.size(), 3u);
    const double progress[] = {0.37, 1.0, 0.0};
    const bool visible[] = {true, true, false};
    for (std::size_t i = 0; i < 3; ++i) {
        const QDBusMessage &message = listener.m_messages[i];
        ASSERT_EQ(message.arguments().size(), 2) << i;
        EXPECT_EQ(LauncherListener::AppUri(message), QStringLiteral("application://sumvera.desktop")) << i;
        EXPECT_DOUBLE_EQ(LauncherListener::Progress(message), progress[i]) << i;
        EXPECT_EQ(LauncherListener::Visible(message), visible[i]) << i;
    }

    // An entry that never showed a bar sends nothing when it goes.
    listener.m_messages.clear();
    {
        CLauncherEntry unused(QStringLiteral("sumvera.desktop"));
    }

    // A session without a bus: not a signal and not a word, even with a connection at hand.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    g_qtMessages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) { ++g_qtMessages; });
    {
        CLauncherEntry entry(QStringLiteral("sumvera.desktop"));
        entry.SetProgress(0.5);
        entry.Clear();
    }
    QTest::qWait(300);
    qInstallMessageHandler(previous);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    EXPECT_TRUE(listener.m_messages.empty());
    EXPECT_EQ(g_qtMessages, 0);
}

