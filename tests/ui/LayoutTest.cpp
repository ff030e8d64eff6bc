// The dialog as it stands after start-up: its template in pixels, the banner, the buttons,
// the focus and the system menu.
#include "DialogFixture.h"

#include <QApplication>
#include <vector>
#include <QGuiApplication>
#include <QWindow>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "platform/gui/ResourceIcon.h"

TEST_F(DialogTest, StartsEmptyWithCalculateOffAndBrowseFocused)
{
    EXPECT_EQ(PathText(), "");
    EXPECT_EQ(ResultText(), "");
    EXPECT_FALSE(Calculate()->isEnabled());
    EXPECT_TRUE(Browse()->isEnabled());
    EXPECT_EQ(dlg->focusWidget(), Browse());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("QuenloSumverav1.0"));
    EXPECT_FALSE(dlg->IsCalculating());
}

TEST_F(DialogTest, DialogUnitsComeFromTheSongFontAtSixByTwelve)
{
    EXPECT_EQ(dlg->GetDialogBaseUnits(), QSize(6, 12));
    EXPECT_EQ(QFontInfo(dlg->font()).family(), QStringLiteral("Noto Sans Mono CJK SC"));
    // 267 x 70 units, and the banner's 80 pixels above them.
    EXPECT_EQ(dlg->width(), 401);
    EXPECT_EQ(dlg->height(), 105 + 80);
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize()) << "no sizing border";
}

TEST_F(DialogTest, ControlsStandWhereTheTemplatePutsThemBelowTheBanner)
{
    struct Row
    {
        int id;
        QRect rect; // template units converted: x * 6 / 4, y * 12 / 8, plus 80 for the banner
    };
    const Row rows[] = {
        {IDC_BROWSE, QRect(362, 86, 26, 21)}, {IDOK, QRect(218, 116, 75, 21)},
        {IDCANCEL, QRect(314, 116, 75, 21)},  {IDC_MD5, QRect(81, 148, 308, 21)},
        {IDC_PATH, QRect(81, 86, 264, 21)},   {IDC_HELPBTN, QRect(80, 116, 75, 21)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(dlg->GetDlgItem(row.id)->geometry(), row.rect) << row.id;

    QWidget *banner = nullptr;
    for (QWidget *child : dlg->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *b = qobject_cast<CSideBanner *>(child))
            banner = b;
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 401, 80));
    EXPECT_EQ(static_cast<CSideBanner *>(banner)->GetDlgCtrlID(), unsigned(IDC_BANNER));

    // Both labels, full-width colons, on the first and third rows.
    QStringList labels;
    for (QLabel *label : dlg->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("文件：")));
    EXPECT_TRUE(labels.contains(QStringLiteral("MD5：")));
}

TEST_F(DialogTest, TabGoesBrowseCalculateExitResultHelpAndRound)
{
    Type("x"); // Calculate takes the focus only while enabled
    ASSERT_TRUE(Calculate()->isEnabled());
    Browse()->setFocus();
    const int order[] = {IDOK, IDCANCEL, IDC_MD5, IDC_HELPBTN, IDC_BROWSE};
    for (int id : order) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get(), Qt::Key_Tab);
        EXPECT_EQ(dlg->focusWidget(), dlg->GetDlgItem(id)) << "expected " << id;
    }
    EXPECT_EQ(Path()->focusPolicy() & Qt::TabFocus, 0) << "the path box is reached with the mouse";
}

TEST_F(DialogTest, SystemMenuHasTheWindowCommandsAndTheAboutItem)
{
    CMenu *menu = dlg->GetSystemMenu(false);
    ASSERT_NE(menu, nullptr);
    dlg->TrackSystemMenu(dlg->mapToGlobal(QPoint(0, 0)));
    struct Row
    {
        unsigned id;
        bool enabled;
    };
    const Row rows[] = {{SC_RESTORE, false},  {SC_MOVE, true},  {SC_SIZE, false},    {SC_MINIMIZE, true},
                        {SC_MAXIMIZE, false}, {SC_CLOSE, true}, {IDM_ABOUTBOX, true}};
    for (const Row &row : rows) {
        QAction *item = menu->FindItem(row.id);
        ASSERT_NE(item, nullptr) << row.id;
        EXPECT_EQ(item->isEnabled(), row.enabled) << row.id;
    }
    const QList<QAction *> items = menu->Menu().actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.last()->text(), QStringLiteral("关于 Sumvera(&A)..."));
    menu->Menu().hide();
}

TEST_F(DialogTest, RightClickOnTheSurfaceOrBannerOpensTheSystemMenuButNotOnAButton)
{
    QMenu &menu = dlg->GetSystemMenu(false)->Menu();
    QWidget *banner = dlg->childAt(QPoint(200, 40));
    ASSERT_NE(qobject_cast<CSideBanner *>(banner), nullptr);
    struct Row
    {
        const char *what;
        QWidget *target;
        QPoint at;
        bool opens;
    };
    const Row rows[] = {
        {"a button", Button(IDCANCEL), QPoint(5, 5), false},
        {"the path box", Path(), QPoint(5, 5), false},
        {"the banner", banner, QPoint(200, 40), true},
        {"the dialog's surface", dlg.get(), QPoint(5, 100), true},
        {"a label", dlg.get(), dlg->GetDlgItem(IDC_PATH)->geometry().topLeft() - QPoint(40, -6), true},
    };
    for (const Row &row : rows) {
        QTest::mousePress(row.target, Qt::RightButton, Qt::NoModifier, row.at);
        if (row.opens) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 10000)) << row.what;
        } else {
            QTest::qWait(20);
            EXPECT_FALSE(menu.isVisible()) << row.what;
        }
        menu.hide();
        QTest::mouseRelease(row.target, Qt::RightButton, Qt::NoModifier, row.at);
    }
}

TEST_F(DialogTest, AltSpaceOpensTheSystemMenu)
{
    QMenu &menu = dlg->GetSystemMenu(false)->Menu();
    QTest::keyClick(dlg->windowHandle(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 10000));
    EXPECT_TRUE(Browse()->isEnabled());
    EXPECT_FALSE(Browse()->isDown()) << "the focused button was not pressed";
    menu.hide();
}

TEST_F(DialogTest, TheWindowMenusMoveAsksTheDesktopWhileAButtonIsHeldWhereWaylandNeedsIt)
{
    // Each time the desktop is asked to move the window, and whether a button was held then.
    std::vector<bool> asked;
    CDialog::SetSystemMoveHook([&](QWindow *window) {
        EXPECT_EQ(window, dlg->windowHandle());
        asked.push_back(QGuiApplication::mouseButtons() & Qt::LeftButton);
    });
    struct HookReset
    {
        ~HookReset() { CDialog::SetSystemMoveHook({}); }
    } reset;
    QAction *move = dlg->GetSystemMenu(false)->FindItem(SC_MOVE);
    ASSERT_NE(move, nullptr);
    QPushButton *exit = Button(IDCANCEL);
    // Through the window, as the desktop delivers a press.
    QWindow *window = dlg->windowHandle();
    const QPoint onExit = exit->mapTo(dlg.get(), QPoint(5, 5));
    int exits = 0;
    QObject::connect(exit, &QPushButton::pressed, [&] { ++exits; });

    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // X11 and the rest: asked at once, as ever.
        move->trigger();
        EXPECT_EQ(asked, std::vector<bool>{false});
        EXPECT_FALSE(dlg->IsWaitingToMove());
        return;
    }
    // On Wayland the item, chosen on a release, asks nothing yet: the next press on the window
    // does, while its button is held, and goes to nothing else (here over 退出).
    move->trigger();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(dlg->IsWaitingToMove());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onExit);
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(exits, 0) << "the press started the move, not the button";
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onExit);
    EXPECT_FALSE(dlg->IsWaitingToMove());
    EXPECT_EQ(asked.size(), 1u);

    // Escape gives it up: the next press is the button's again.
    move->trigger();
    ASSERT_TRUE(dlg->IsWaitingToMove());
    QTest::keyClick(dlg->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->IsWaitingToMove());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onExit);
    EXPECT_EQ(exits, 1);
    // Released off the button: 退出 is not clicked.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(2, dlg->height() - 2));
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(DialogTest, AboutItemOpensANewAboutBoxEachTime)
{
    QAction *about = dlg->GetSystemMenu(false)->FindItem(IDM_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    for (int round = 0; round < 2; ++round) {
        QString title;
        QWidget *seen = nullptr;
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000);
            seen = QApplication::activeModalWidget();
            if (seen) {
                title = seen->windowTitle();
                QTest::keyClick(seen, Qt::Key_Escape);
            }
        });
        about->trigger(); // returns when the About box has closed
        EXPECT_EQ(title, QStringLiteral("关于 Sumvera")) << round;
        EXPECT_NE(seen, dlg.get());
        EXPECT_TRUE(dlg->isVisible());
    }
}

TEST_F(DialogTest, MinimisedWindowDrawsItsIconCentred)
{
    ASSERT_EQ(dlg->OnQueryDragIcon(), LoadIcon(IDR_MAINFRAME));
    dlg->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->isMinimized(); }, 10000));
    // A minimised window shows no children: only the dialog's own painting counts.
    QImage shot(dlg->size(), QImage::Format_ARGB32);
    dlg->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QImage icon = IconImage(LoadIcon(IDR_MAINFRAME)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    const QPoint at((401 - 32 + 1) / 2, (185 - 32 + 1) / 2);
    int opaque = 0, same = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) {
                ++opaque;
                same += (shot.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) == (icon.pixel(x, y) & 0xFFFFFF);
            }
    EXPECT_GT(opaque, 300);
    EXPECT_EQ(same, opaque);
    dlg->showNormal();
}
