#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verify {

// One line of a checksum file, in the GNU form "<digest>  <name>" or "<digest> *<name>"
// (a leading backslash marks a name with coreutils escapes) or the BSD form
// "MD5 (<name>) = <digest>". The digest in lower case, the name unescaped.
struct ChecksumLine
{
    std::string digest;
    std::string name;
};

std::optional<ChecksumLine> ParseChecksumLine(std::string_view line);

// Whether a line's name stands for the file: its very name, or a relative path ending in it.
bool NameStandsForFile(std::string_view name, std::string_view fileName);

// What a checksum file's contents say of the file called `fileName` (no folder): the one
// digest of the lines that name it, those with its very name before those with a path
// ending in it. None when no line names it or those lines disagree. A checksum file named
// for the file (`bNamedForFile`) may also hold nothing but a digest.
std::optional<std::string> DigestForFile(std::string_view contents, std::string_view fileName,
                                         bool bNamedForFile);

} // namespace verify
