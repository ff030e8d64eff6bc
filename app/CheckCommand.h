#pragma once

#include <cstdio>
#include <string>

// sumvera --check FILE: the file read once, set against the checksum lists beside it and
// their signatures, without a window or a display. One line per reference and per signature
// on `out`; failures on `err`. Returns the exit status: 0 when at least one reference was
// found, every reference agrees and no signature is bad; 1 when a reference disagrees or a
// signature is bad; 3 when nothing was found to compare with; 4 when the file cannot be read.
int RunCheck(const std::string &path, std::FILE *out, std::FILE *err);
