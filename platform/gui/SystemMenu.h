#pragma once

#include <QMenu>
#include <functional>

// Menu item flags and the standard window commands.
enum : unsigned { MF_STRING = 0x0, MF_GRAYED = 0x1, MF_SEPARATOR = 0x800 };
enum : unsigned {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

// A window's own system menu: the standard window commands, then whatever the program
// appends. Choosing an item hands its command id to the window.
class CMenu
{
  public:
    explicit CMenu(std::function<void(unsigned)> onCommand);
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;

    // Adds a separator (MF_SEPARATOR, no id, no text) or an item at the end.
    bool AppendMenu(unsigned flags, unsigned id = 0, const char *text = nullptr);
    void EnableMenuItem(unsigned id, bool enable);

    // The item with the command id, or null.
    QAction *FindItem(unsigned id) const;
    QMenu &Menu() { return m_menu; }

  private:
    QMenu m_menu;
    std::function<void(unsigned)> m_onCommand;
};
