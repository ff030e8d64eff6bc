#pragma once

#include <QString>

// The progress bar on the program's taskbar or dock entry, where the desktop draws one:
// the com.canonical.Unity.LauncherEntry "Update" signal on the session bus, which KDE
// Plasma, Ubuntu Dock, Dash to Dock, Plank and others read. Without a session bus it
// does nothing and says nothing.
class CLauncherEntry
{
  public:
    // The desktop file's name, such as "sumvera.desktop".
    explicit CLauncherEntry(const QString &desktopFile);
    ~CLauncherEntry();
    CLauncherEntry(const CLauncherEntry &) = delete;
    CLauncherEntry &operator=(const CLauncherEntry &) = delete;

    // Shows the bar at the share done, 0 to 1; a step too small to see is not sent.
    void SetProgress(double fraction);
    // Takes the bar away, if it was shown.
    void Clear();

    // The signal's fixed parts, for those who listen.
    static const char *const kInterface;
    static const char *const kMember;
    static const char *const kObjectPath;

  private:
    bool Send(double fraction, bool visible);

    QString m_appUri;
    bool m_bShown = false;
    double m_dShown = 0; // the share last sent
    bool m_bNoBus = false;
};
