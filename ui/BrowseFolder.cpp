#include "ui/BrowseFolder.h"

#include "ui/PastedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The folder part of a path ("/" for a name at the root); empty for a bare name.
std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string &path)
{
    return !path.empty() && QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isDir();
}

} // namespace

std::string CBrowseFolder::Choose(const std::string &strBoxPath) const
{
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    // The box's path as typed, or as it was meant where it was pasted in quotes or as ~/.
    for (const std::string &path : {strBoxPath, PastedPath(strBoxPath, home)}) {
        const std::string folder = FolderOf(path);
        if (IsFolder(folder))
            return QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).absoluteFilePath())
                .toStdString();
    }
    if (IsFolder(m_strLast))
        return m_strLast;
    return home;
}

void CBrowseFolder::Remember(const std::string &strChosen)
{
    m_strLast = FolderOf(strChosen);
}
