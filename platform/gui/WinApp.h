#pragma once

class QWidget;

// The process's one application object: the framework initialises it, calls
// InitInstance, runs a message loop only if that returned true, then ExitInstance.
class CWinApp
{
  public:
    explicit CWinApp(const char *lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp &) = delete;
    CWinApp &operator=(const CWinApp &) = delete;

    virtual bool InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    // The command map: true when the command was handled.
    virtual bool OnCmdMsg(unsigned nID);

    // The standard help command: asks the window with the focus, then its parents, for
    // a help context and shows help at it.
    void OnHelp();
    // The help context for F1 with the focus on this window: 0x20000 plus the template
    // number of the first dialog among it and its parents; 0 without one.
    static unsigned HelpContextFor(const QWidget *focus);
    // Shows the help page at the context.
    virtual void WinHelp(unsigned dwData);

    // The main window while it exists; cleared when its window is destroyed.
    QWidget *m_pMainWnd = nullptr;
};

CWinApp *AfxGetApp();

// The framework's entry point: starts the toolkit, drives the application object.
int AfxWinMain(int argc, char **argv);

// Dialogs are built from templates without any container support to switch on, and
// controls draw as the desktop draws them: the two start-up calls have nothing to do.
inline void AfxEnableControlContainer() {}
