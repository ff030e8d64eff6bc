#include "app/DigestApp.h"

#include <QGuiApplication>

// The one application object.
CDigestApp theApp;

int main(int argc, char **argv)
{
    // Ties the window to the installed desktop entry on Wayland and X11 alike.
    QGuiApplication::setDesktopFileName(QStringLiteral("sumvera"));
    return AfxWinMain(argc, argv);
}
