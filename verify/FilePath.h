#pragma once

#include <string>

namespace verify {

// The file's own name: what follows the last slash.
std::string FileNameOf(const std::string &path);

// The folder that holds it: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string &path);

// A name inside a folder as FolderOf gives it.
std::string InFolder(const std::string &folder, const std::string &name);

} // namespace verify
