#include "platform/gui/HelpWindow.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QPointer<QDialog> g_window;
}

QWidget *ShowHelpWindow(QWidget *parent, const QUrl &url)
{
    if (!QFile::exists(url.toLocalFile()))
        return nullptr;
    QWidget *owner = parent ? parent->window() : nullptr;
    if (g_window && g_window->parentWidget() != owner)
        g_window->close();
    if (!g_window) {
        g_window = new QDialog(owner, Qt::Window);
        g_window->setObjectName(QStringLiteral("helpWindow"));
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        auto *browser = new QTextBrowser(g_window);
        browser->setObjectName(QStringLiteral("helpBrowser"));
        browser->setOpenExternalLinks(true);
        auto *layout = new QVBoxLayout(g_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        g_window->resize(720, 560);
    }
    auto *browser = g_window->findChild<QTextBrowser *>(QStringLiteral("helpBrowser"));
    browser->setSource(url);
    g_window->setWindowTitle(browser->documentTitle());
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    // Scrolled once the window has its size: before, the anchor may already seem in view.
    browser->scrollToAnchor(url.fragment());
    return g_window;
}
