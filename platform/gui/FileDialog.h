#pragma once

#include <functional>
#include <string>

class QWidget;

// The open-file dialog. Filters come in the bar-separated form "Description|pattern||".
class CFileDialog
{
  public:
    CFileDialog(bool bOpenFileDialog, const char *lpszDefExt = nullptr, const char *lpszFileName = nullptr,
                unsigned dwFlags = 0, const char *lpszFilter = nullptr, QWidget *pParentWnd = nullptr);

    // Runs the dialog; IDOK when the user confirmed a name, IDCANCEL otherwise.
    int DoModal();
    // The chosen full path (UTF-8), after IDOK.
    std::string GetPathName() const { return m_strPathName; }

    struct
    {
        const char *lpstrTitle = nullptr;
        const char *lpstrInitialDir = nullptr; // the folder it opens in; none: the working folder
    } m_ofn;

    // The filter's entries as the dialog shows them, e.g. "所有文件 (*.*)".
    const std::string &FilterText() const { return m_strFilter; }
    const std::string &DefaultExtension() const { return m_strDefExt; }

    // Test hook: while set, DoModal shows nothing and returns what the hook returns; the
    // hook may choose a path with SetPathName.
    using Hook = std::function<int(CFileDialog &)>;
    static void SetTestHook(Hook hook);
    void SetPathName(const std::string &path) { m_strPathName = path; }

  private:
    bool m_bOpen;
    std::string m_strDefExt;
    std::string m_strFilter; // descriptions, ";;"-separated
    std::string m_strPathName;
    QWidget *m_pParent;
};
