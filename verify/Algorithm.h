#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace verify {

// The digests a reference may name. The result box always shows the MD5; the others are
// computed only when a reference asks for them.
enum class Algorithm { Md5, Sha1, Sha256, Sha512 };

constexpr Algorithm kAlgorithms[] = {Algorithm::Md5, Algorithm::Sha1, Algorithm::Sha256, Algorithm::Sha512};

// Hex digits of the digest written out: 32, 40, 64, 128.
constexpr std::size_t DigestDigits(Algorithm a)
{
    switch (a) {
    case Algorithm::Md5:
        return 32;
    case Algorithm::Sha1:
        return 40;
    case Algorithm::Sha256:
        return 64;
    case Algorithm::Sha512:
        return 128;
    }
    return 0;
}

// The name shown to users: "MD5", "SHA-1", "SHA-256", "SHA-512".
const char *AlgorithmName(Algorithm a);

// The algorithm whose digest has that many hex digits.
std::optional<Algorithm> AlgorithmForDigits(std::size_t digits);

} // namespace verify
