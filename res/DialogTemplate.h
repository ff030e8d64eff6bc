#pragma once

#include <cstdint>
#include <span>

// Dialog templates as data: the header and the controls in template order, which is
// the order of creation and of tabbing. Positions and sizes are in dialog units.

// Window styles the templates use.
constexpr std::uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                        WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000,
                        WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000,
                        WS_MAXIMIZEBOX = 0x00010000, WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_CENTER = 0x800;
constexpr std::uint32_t WS_EX_ACCEPTFILES = 0x10, WS_EX_APPWINDOW = 0x40000;
constexpr std::uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1;
constexpr std::uint32_t ES_LEFT = 0x0, ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800;
constexpr std::uint32_t SS_LEFT = 0x0, SS_ICON = 0x3, SS_NOPREFIX = 0x80;

namespace res {

struct DialogItem
{
    const char *className; // "button", "edit" or "static"
    int id;
    const char *idName; // the id's symbol; becomes the widget's object name
    const char *text;   // caption, or null with `ordinal` naming a picture
    unsigned ordinal;
    std::uint32_t style;
    int x, y, cx, cy;
};

struct DialogTemplate
{
    unsigned id;
    std::uint32_t exStyle;
    std::uint32_t style;
    int x, y, cx, cy;
    const char *caption;
    int pointSize;
    const char *faceName;
    std::span<const DialogItem> items;
};

// The context the captions stand under in the translation catalogues.
inline constexpr const char *kTemplateContext = "DialogTemplate";

// Every template, in table order.
std::span<const DialogTemplate> DialogTemplates();

// The template stored under the number, or null.
const DialogTemplate *FindDialogTemplate(unsigned id);

} // namespace res
