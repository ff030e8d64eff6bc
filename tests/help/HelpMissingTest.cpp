/*
 * Checks HelpViewer when the program has no compiled-in page and the install folder is empty. No
 * page URL is found, WinHelp returns false, the opener is never called, and the user gets exactly
 * one notice with the fixed text.
 */
#include "platform/gui/HelpViewer.h"

#include "res/resource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// This program is linked without the compiled-in page, and nothing is installed.
TEST(HelpViewerWithoutPage, NoPageGivesTheMessageAndOpensNothing)
{
    ASSERT_FALSE(QFile::exists(":/help/index.html")) << "this program must be linked without the page";
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // An empty temporary folder stands as the install folder, so no installed page can be found.
    HelpViewer::SetInstalledDirectory(empty.path());
    int opened = 0;
    // The opener counts its calls and returns true through the comma operator.
    HelpViewer::SetOpener([&](const QUrl &) { return ++opened, true; });
    QStringList notices;
    // The notifier collects the text instead of showing it.
    HelpViewer::SetNotifier([&](QWidget *, const QString &text) { notices.append(text); });

    QWidget window;
    EXPECT_TRUE(HelpViewer::PageUrl(HID_BASE_RESOURCE + IDD_MAIN_DIALOG).isEmpty());
    EXPECT_FALSE(WinHelp(&window, HID_BASE_RESOURCE + IDD_MAIN_DIALOG));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(notices, QStringList{QString::fromUtf8("启动帮助失败。")});
}
