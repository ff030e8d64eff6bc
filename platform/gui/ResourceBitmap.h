#pragma once

#include "platform/gui/Bitmap.h"

// Loads a bitmap of the program's resources by its number (IDB_BANNER, ...).
// The caller owns the handle and releases it with DeleteObject; null when the
// program has no such picture.
HBITMAP LoadResourceBitmap(unsigned id);
