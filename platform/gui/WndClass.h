#pragma once

#include <Qt>
#include <string>

// Class styles.
#ifndef CS_VREDRAW
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#endif

// Window styles a child window is created with.
#ifndef WS_CHILD
#define WS_CHILD 0x40000000u
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000u
#endif

// A window class: the attributes every window of that class starts with.
struct WNDCLASS
{
    unsigned style = 0;
    Qt::CursorShape hCursor = Qt::ArrowCursor;
    bool hbrBackground = false; // whether the class paints a background before each paint
    std::string lpszClassName;
};

// The process-wide record of window classes.
// True when a class of that name is registered; copies its attributes to *out if given.
bool GetClassInfo(const std::string &className, WNDCLASS *out = nullptr);
// Registers the class; false when the name is empty, already taken, or registration is
// made to fail (see below).
bool AfxRegisterClass(const WNDCLASS &wndClass);
// Forgets the class; false when it was not registered.
bool UnregisterClass(const std::string &className);

// Test seam: while set, every AfxRegisterClass fails.
void SetClassRegistrationFails(bool fail);
