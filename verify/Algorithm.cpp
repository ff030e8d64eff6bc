#include "verify/Algorithm.h"

namespace verify {

const char *AlgorithmName(Algorithm a)
{
    switch (a) {
    case Algorithm::Md5:
        return "MD5";
    case Algorithm::Sha1:
        return "SHA-1";
    case Algorithm::Sha256:
        return "SHA-256";
    case Algorithm::Sha512:
        return "SHA-512";
    }
    return "";
}

std::optional<Algorithm> AlgorithmForDigits(std::size_t digits)
{
    for (Algorithm a : kAlgorithms)
        if (DigestDigits(a) == digits)
            return a;
    return std::nullopt;
}

} // namespace verify
