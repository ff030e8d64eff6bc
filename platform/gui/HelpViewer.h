#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// F1: opens the program's help page at the anchor of a help context ("#ctx-131174")
// with the desktop's default viewer; where none starts, in a window of the program's own
// (platform/gui/HelpWindow.h). Where no page is found, or it cannot be shown either way,
// it shows text 61703 in a message box over `parent` and returns false.
//
// The page is the installed one (<prefix>/share/sumvera/help/index.html, found from
// the executable's folder) or else the copy compiled in as ":/help/index.html", which
// is written to a private temporary folder that lives as long as the process. Where the
// installed catalogue names a page of its language ("index.en.html"), that page is
// looked for first in both places.
bool WinHelp(QWidget *parent, unsigned context);

namespace HelpViewer {

// The file URL WinHelp opens for a context, or an empty URL when there is no page.
QUrl PageUrl(unsigned context);

// Test seams. An empty function restores the real behaviour.
using Opener = std::function<bool(const QUrl &url)>;
using Notifier = std::function<void(QWidget *parent, const QString &text)>;
void SetOpener(Opener opener);     // stands in for QDesktopServices::openUrl
void SetNotifier(Notifier notify); // stands in for the message box
// Where the installed page is looked for; empty: <executable's folder>/../share/sumvera/help.
void SetInstalledDirectory(const QString &dir);
// The compiled-in page; empty: ":/help/" and the page's name.
void SetBundledPage(const QString &path);

} // namespace HelpViewer
