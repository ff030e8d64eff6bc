// Files named when the program starts (the command line, a file manager's Open With).
#include "ui/DigestDlg.h"

#include "platform/gui/DropFiles.h"
#include "res/StringTable.h"
#include "res/resource.h"

void CDigestDlg::OpenNamedFiles(const std::vector<std::string> &files)
{
    // A name that is no full path is a URI of another kind: no local file has it.
    if (files.size() == 1 && (files.front().empty() || files.front().front() != '/')) {
        m_pathBox.SetPath(files.front());
        SetDlgItemText(IDC_MD5, res::LoadString(IDS_BAD_PATH));
        return;
    }
    // Otherwise exactly as a drop of the same files.
    OnDropFiles(MakeDrop(files));
}
