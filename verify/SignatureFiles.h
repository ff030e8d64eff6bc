#pragma once

#include "verify/ChecksumFiles.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace verify {

// A detached signature found beside the file, as read.
struct SignatureFile
{
    std::string name;       // its name in the folder
    std::string signedName; // the checksum list it signs, or the file's own name
    bool bOverFile = false; // it signs the file itself
    std::string contents;   // armoured or binary; whether it is OpenPGP at all is gpg's to say

    bool operator==(const SignatureFile &) const = default;
};

// The names a detached signature of `signedName` may have: a list's "<list>.gpg", ".sign",
// ".sig", ".asc"; the file's own "<file>.sig", ".asc", ".gpg".
std::vector<std::string> DetachedSignatureNames(std::string_view signedName, bool bOverFile);

// Whether a list is clear-signed: its text is wrapped in "-----BEGIN PGP SIGNED MESSAGE-----".
bool IsClearSigned(std::string_view contents);

// The detached signatures beside the file at `path` of each list in `lists` and of the file
// itself, in that order, each at most `maxBytes`. Reads the disk: never on the window thread.
std::vector<SignatureFile> FindSignatureFiles(const std::string &path, const std::vector<ChecksumList> &lists,
                                              std::size_t maxBytes = 1 << 20);

} // namespace verify
