// The taskbar entry's bar as the real dialog drives it, seen on a session bus of the test's
// own: shown for a long digest, cleared as soon as the digest ends while the window stays.
#include "DialogFixture.h"
#include "LauncherListener.h"

#include "platform/gui/LauncherEntry.h"

#include <algorithm>

namespace {

const QString kOurs = QStringLiteral("application://sumvera.desktop");
const QString kMarker = QStringLiteral("application://marker.desktop");

// Sends a signal of another entry through the same connection and waits for it: one
// sender's signals arrive in order, so all the dialog sent before has arrived too.
bool AllArrived(LauncherListener &listener)
{
    {
        CLauncherEntry marker(QStringLiteral("marker.desktop"));
        marker.SetProgress(1.0);
    }
    return QTest::qWaitFor(
        [&] {
            return std::any_of(listener.m_messages.begin(), listener.m_messages.end(), [](const QDBusMessage &m) {
                return LauncherListener::AppUri(m) == kMarker && !LauncherListener::Visible(m);
            });
        },
        120000);
}

std::vector<QDBusMessage> Ours(const LauncherListener &listener)
{
    std::vector<QDBusMessage> ours;
    std::copy_if(listener.m_messages.begin(), listener.m_messages.end(), std::back_inserter(ours),
                 [](const QDBusMessage &m) { return LauncherListener::AppUri(m) == kOurs; });
    return ours;
}

} // namespace

TEST_F(DialogTest, TheTaskbarBarIsClearedWhenTheDigestEnds)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
    LauncherListener listener;
    ASSERT_TRUE(listener.Listen(address));

    // Over the notice's threshold: the bar shows.
    Type(MakeSparseFile("long.bin", qint64(64) << 20));
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(dlg->IsShowingProgress());
    ASSERT_TRUE(WaitIdle(300000));
    ASSERT_TRUE(AllArrived(listener));
    std::vector<QDBusMessage> ours = Ours(listener);
    ASSERT_FALSE(ours.empty()) << "no bar for a long digest";
    EXPECT_TRUE(LauncherListener::Visible(ours.front()));
    EXPECT_FALSE(LauncherListener::Visible(ours.back())) << "the bar outlived the digest";
    EXPECT_EQ(std::count_if(ours.begin(), ours.end(), [](const QDBusMessage &m) { return !LauncherListener::Visible(m); }),
              1);

    // Below it: no bar, nothing sent.
    listener.m_messages.clear();
    dlg->SetDlgItemText(IDC_PATH, "");
    Type(MakeFile("short.txt", "short"));
    QTest::keyClick(Path(), Qt::Key_Return);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(AllArrived(listener));
    EXPECT_TRUE(Ours(listener).empty());
}
