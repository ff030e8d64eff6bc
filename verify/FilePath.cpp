#include "verify/FilePath.h"

namespace verify {

std::string FileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string InFolder(const std::string &folder, const std::string &name)
{
    return folder == "/" ? folder + name : folder + "/" + name;
}

} // namespace verify
