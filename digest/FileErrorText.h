#pragma once

#include "platform/sys/FileException.h"

#include <string>

// What the user is told when a file cannot be opened: the message for a
// missing file, a bad path, a denied access or a file in use; empty for any
// other cause.
std::string FileErrorText(const CFileException &e);
