// The pre-check: one exclusive test open of the file before a calculation starts.
#include "ui/DigestDlg.h"

#include "digest/FileErrorText.h"
#include "platform/sys/File.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <cstdint>

namespace {
// Above this many bytes the user is asked to wait.
constexpr std::uint64_t kNoticeThreshold = 52428800;
} // namespace

int CDigestDlg::CheckFile()
{
    const std::string strPath = m_pathBox.GetPath();
    if (strPath.empty())
        return 0;

    QWidget *pResult = GetDlgItem(IDC_MD5);
    const std::string strNotice = res::LoadString(IDS_CALCULATING);

    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::typeBinary, &error)) {
        SetWindowText(pResult, FileErrorText(error));
        return 0;
    }
    // 64 bits wide: files of 4 GiB and more get the notice and are digested.
    if (file.GetLength() > kNoticeThreshold)
        SetWindowText(pResult, strNotice);
    file.Close();
    return 1;
}

std::string CDigestDlg::FileErrorText(const CFileException &e) const
{
    return ::FileErrorText(e);
}
