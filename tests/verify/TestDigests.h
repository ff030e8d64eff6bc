#pragma once

#include <string>

// A digest of each algorithm (and a second one where a table needs two that differ).
namespace testdigests {

inline const std::string kSha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
inline const std::string kSha1Other = "a9993e364706816aba3e25717850c26c9cd0d89d";
inline const std::string kSha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
inline const std::string kSha256Other = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
inline const std::string kSha512 = "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                                   "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e";

// The digest as some pages print it.
inline std::string Upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    return s;
}

} // namespace testdigests
