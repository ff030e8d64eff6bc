// The pre-check: one exclusive test open of the file before a calculation starts.
#include "ui/DigestDlg.h"

#include "digest/FileErrorText.h"
#include "platform/sys/File.h"
#include "res/StringTable.h"
#include "ui/PastedPath.h"
#include "res/resource.h"

#include <QDir>
#include <QFile>

#include <cstdint>

namespace {
// Above this many bytes the user is asked to wait.
constexpr std::uint64_t kNoticeThreshold = 52428800;

bool NamesNothing(const CFileException &e)
{
    return e.m_cause == CFileException::fileNotFound || e.m_cause == CFileException::badPath;
}

// A typed path that names nothing may have been pasted as people paste paths. When the
// path it was meant as names something, even what cannot be opened, the box takes that
// path and its open stands for the typed one's; otherwise the typed path is reported.
bool OpenMeantPath(CPathBox &box, CFile &file, CFileException &error)
{
    if (!NamesNothing(error) || !box.IsTyped())
        return false;
    const std::string strMeant =
        PastedPath(box.GetPath(), QFile::encodeName(QDir::homePath()).toStdString());
    if (strMeant.empty())
        return false;
    CFileException meantError;
    const bool bOpen = file.Open(strMeant, CFile::typeBinary, &meantError);
    if (!bOpen && NamesNothing(meantError))
        return false;
    error = meantError;
    box.SetPath(strMeant);
    return bOpen;
}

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
    if (!file.Open(strPath, CFile::typeBinary, &error) && !OpenMeantPath(m_pathBox, file, error)) {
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
