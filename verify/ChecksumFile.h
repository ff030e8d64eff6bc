#pragma once

#include "verify/Verdict.h"

#include <optional>
#include <string>
#include <string_view>

namespace verify {

// One line of a checksum file, in the GNU form "<digest>  <name>" or "<digest> *<name>"
// (a leading backslash marks a name with coreutils escapes) or the BSD form
// "<TAG> (<name>) = <digest>", also OpenSSL's "<TAG>(<name>)= <digest>". The digest in
// lower case, the name unescaped.
struct ChecksumLine
{
    std::string digest;
    std::string name;
    std::optional<Algorithm> tag; // the algorithm the BSD form's tag names
};

// A line of any algorithm: a GNU digest as long as some algorithm's, a BSD tag it knows
// (MD5, SHA1, SHA256, SHA512, SHA2-256, SHA2-512) with a digest that fits it.
std::optional<ChecksumLine> ReadChecksumLine(std::string_view line);

// An MD5 line alone.
std::optional<ChecksumLine> ParseChecksumLine(std::string_view line);

// Whether a line's name stands for the file: its very name, or a relative path ending in it.
bool NameStandsForFile(std::string_view name, std::string_view fileName);

// The text a clear-signed file signs ("-----BEGIN PGP SIGNED MESSAGE-----", its header
// lines and a blank line, then the text up to "-----BEGIN PGP SIGNATURE-----"), with its
// dash-escapes undone; the signature itself is not checked. Contents without the wrapper
// come back as they are; a wrapper that is cut short gives none.
std::optional<std::string> SignedText(std::string_view contents);

// What a checksum file's contents say of the file called `fileName` (no folder), per
// algorithm. A line's algorithm is its tag's, else `nameAlgorithm` (what the checksum
// file's name says), else its digest's length's; a digest that does not fit is no evidence.
// For each algorithm, the one digest of the lines that name the file, those with its very
// name before those with a path ending in it; none for an algorithm whose lines disagree.
// A checksum file named for the file (`bNamedForFile`) may also hold nothing but a digest.
Digests DigestsForFile(std::string_view contents, std::string_view fileName,
                       std::optional<Algorithm> nameAlgorithm, bool bNamedForFile);

// The MD5 alone, from a checksum file of MD5 digests.
std::optional<std::string> DigestForFile(std::string_view contents, std::string_view fileName,
                                         bool bNamedForFile);

} // namespace verify
