#pragma once

#include "platform/gui/Icon.h"

#include <QIcon>

class CDC;

// The program's icon stored under the number (IDR_MAINFRAME), at the standard icon size.
// Shared with the resources: never destroyed. Null when the program has no such icon.
HICON LoadIcon(unsigned id);

// All sizes of the icon group a handle from LoadIcon was taken from, for window icons;
// otherwise the icon's own picture.
QIcon IconGroup(HICON icon);

enum { SM_CXICON = 11, SM_CYICON = 12 };
// The standard icon size (32 pixels).
int GetSystemMetrics(int index);
