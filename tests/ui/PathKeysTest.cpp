// The keys that lead to the path box, as the desktop delivers them: through the window
// here, and through the X server itself when the tests run on one (tests/xcb.sh).
#include "DialogFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

namespace {

class PathKeysTest : public DialogTest
{
  protected:
    static bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // One key as the user presses it: on an X server by xdotool through the server (with
    // its keyboard map and focus), elsewhere handed to the window as the platform does.
    void Press(const char *xKeys, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        if (OnXServer()) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                        {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                         QString::fromLatin1(xKeys)}),
                      0);
        } else {
            QTest::keyClick(dlg->windowHandle(), key, mods);
        }
    }

    // Waits for the path box to take the focus; the X server delivers in its own time.
    bool PathFocused() { return QTest::qWaitFor([this] { return Path()->hasFocus(); }, 30000); }

    void SetUp() override
    {
        DialogTest::SetUp();
        if (OnXServer()) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return dlg->isActiveWindow(); }, 30000));
        }
        dlg->SetDlgItemText(IDC_PATH, "/earlier/path"); // Calculate on
    }
};

} // namespace

TEST_F(PathKeysTest, CtrlLSelectsThePathFromAnywhereInTheWindow)
{
    for (int id : {IDC_BROWSE, IDOK, IDCANCEL, IDC_MD5, IDC_HELPBTN, IDC_PATH}) {
        QWidget *from = dlg->GetDlgItem(id);
        from->setFocus(Qt::TabFocusReason);
        Path()->deselect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return from->hasFocus(); }, 30000)) << id;
        Press("ctrl+l", Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(PathFocused()) << "from " << id;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Path()->selectedText() == Path()->text(); }, 30000))
            << "from " << id;
        EXPECT_EQ(PathText(), "/earlier/path") << "from " << id;
    }
}

TEST_F(PathKeysTest, ASlashOrTildeOnAButtonStartsANewPath)
{
    struct Row
    {
        const char *xKey;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *typed;
    };
    const Row rows[] = {
        {"slash", Qt::Key_Slash, Qt::NoModifier, "/"},
        {"KP_Divide", Qt::Key_Slash, Qt::KeypadModifier, "/"},
        {"asciitilde", Qt::Key_AsciiTilde, Qt::ShiftModifier, "~"},
    };
    for (const Row &row : rows) {
        for (int id : {IDC_BROWSE, IDOK, IDCANCEL, IDC_HELPBTN}) {
            dlg->SetDlgItemText(IDC_PATH, "/earlier/path");
            QWidget *from = dlg->GetDlgItem(id);
            from->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return from->hasFocus(); }, 30000)) << id;
            Press(row.xKey, row.key, row.mods);
            ASSERT_TRUE(PathFocused()) << row.xKey << " on " << id;
            EXPECT_TRUE(QTest::qWaitFor([&] { return PathText() == row.typed; }, 30000))
                << row.xKey << " on " << id << ": " << PathText();
            EXPECT_TRUE(dlg->isVisible()) << "no button was pressed";
        }
    }
}

TEST_F(PathKeysTest, ASlashElsewhereIsNotTaken)
{
    // In the result box, and with Ctrl on a button. Ctrl+L afterwards shows when they have
    // been handled, since keys arrive in order.
    struct Row
    {
        int id;
        const char *xKey;
        Qt::KeyboardModifiers mods;
    };
    for (const Row &row : {Row{IDC_MD5, "slash", Qt::NoModifier}, Row{IDC_BROWSE, "ctrl+slash", Qt::ControlModifier}}) {
        QWidget *from = dlg->GetDlgItem(row.id);
        from->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return from->hasFocus(); }, 30000));
        Press(row.xKey, Qt::Key_Slash, row.mods);
        Press("ctrl+l", Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(PathFocused()) << row.xKey;
        EXPECT_EQ(PathText(), "/earlier/path") << row.xKey;
    }
}

TEST_F(PathKeysTest, AKeyboardUserTypesAPathAndCalculates)
{
    const QByteArray data("typed without a mouse");
    const std::string file = MakeFile("keys.txt", data);
    Press("ctrl+l", Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(PathFocused());
    // Typing replaces the selected text.
    QTest::keyClicks(Path(), QString::fromStdString(file));
    ASSERT_EQ(PathText(), file);
    Press("Return", Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ResultText() == Md5(data); }, 30000)) << ResultText();
}
