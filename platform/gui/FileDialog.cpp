#include "platform/gui/FileDialog.h"

#include "platform/sys/PathText.h"
#include "res/resource.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

namespace {

CFileDialog::Hook &TestHook()
{
    static CFileDialog::Hook hook;
    return hook;
}

// "Text|pattern|Text|pattern||" -> the descriptions. The dialog matches every entry
// against every file name, as the original dialogs do with "*.*": a Linux name need not
// have a dot.
std::string Descriptions(const char *filter)
{
    if (!filter)
        return {};
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList texts;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            texts << parts[i];
    return texts.join(QStringLiteral(";;")).toStdString();
}

} // namespace

CFileDialog::CFileDialog(bool bOpenFileDialog, const char *lpszDefExt, const char *lpszFileName, unsigned,
                         const char *lpszFilter, QWidget *pParentWnd)
    : m_bOpen(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFilter(Descriptions(lpszFilter)), m_strPathName(lpszFileName ? lpszFileName : ""),
      m_pParent(pParentWnd)
{
}

void CFileDialog::SetTestHook(Hook hook)
{
    TestHook() = std::move(hook);
}

int CFileDialog::DoModal()
{
    if (TestHook())
        return TestHook()(*this);

    QFileDialog dialog(m_pParent);
    dialog.setWindowTitle(QString::fromUtf8(m_ofn.lpstrTitle ? m_ofn.lpstrTitle : ""));
    if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir)
        dialog.setDirectory(QFile::decodeName(m_ofn.lpstrInitialDir));
    dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // A typed name need not exist: the caller reports what it finds.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Each entry is shown under its own words and lets every file through.
    QStringList filters;
    for (const QString &text :
         QString::fromStdString(m_strFilter).split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        filters << text + QStringLiteral(" (*)");
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!m_strPathName.empty())
        dialog.selectFile(QString::fromStdString(m_strPathName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    // From the URL where there is one: a desktop's own dialog keeps a name's bytes there.
    const QList<QUrl> urls = dialog.selectedUrls();
    m_strPathName = urls.isEmpty() ? std::string() : sys::LocalPathOfFileUri(urls.constFirst().toEncoded().toStdString());
    if (m_strPathName.empty())
        m_strPathName = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    return IDOK;
}
