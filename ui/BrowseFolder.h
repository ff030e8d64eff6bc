#pragma once

#include <string>

// Where the file dialog opens: in the folder of the path in the box when that folder
// exists, else in the last folder browsed, else in the home folder.
class CBrowseFolder
{
  public:
    std::string Choose(const std::string &strBoxPath) const;
    // A path chosen in the file dialog: its folder is the last folder browsed.
    void Remember(const std::string &strChosen);

  private:
    std::string m_strLast;
};
