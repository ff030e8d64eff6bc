#include "platform/gui/Colour.h"

#include <QGuiApplication>
#include <QPalette>

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_BTNFACE:
        return FromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    default:
        return 0;
    }
}
