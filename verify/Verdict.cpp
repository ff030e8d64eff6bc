#include "verify/Verdict.h"

#include "verify/Digest.h"

#include <algorithm>

namespace verify {

bool Verdict::IsMatch() const
{
    return !items.empty() &&
           std::all_of(items.begin(), items.end(), [](const Comparison &c) { return c.bMatch; });
}

Verdict Compare(const Digests &digests, const std::vector<Expected> &expected)
{
    Verdict verdict;
    const auto md5 = digests.find(Algorithm::Md5);
    if (md5 == digests.end() || !IsDigestText(md5->second))
        return verdict;
    for (const Expected &e : expected) {
        const auto computed = digests.find(e.algorithm);
        if (computed == digests.end() || !IsDigestText(computed->second, e.algorithm))
            continue;
        verdict.items.push_back({e, e.digest == computed->second});
    }
    return verdict;
}

Verdict Compare(std::string_view md5Result, const std::vector<Expected> &expected)
{
    return Compare(Digests{{Algorithm::Md5, std::string(md5Result)}}, expected);
}

} // namespace verify
