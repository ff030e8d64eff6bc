#pragma once

#include <QUrl>

class QWidget;

// The help page in a window of the program's own, for when no viewer of the desktop
// starts: the page at the URL's anchor, titled with the page's title. One window at a
// time; asked again, it shows the new anchor and comes to the front. It belongs to the
// window of `parent`, so that it takes input beside a modal dialog. Returns the window,
// or null when the page cannot be read.
QWidget *ShowHelpWindow(QWidget *parent, const QUrl &url);
