#include "verify/Verdict.h"

#include "verify/Digest.h"

#include <algorithm>

namespace verify {

bool Verdict::IsMatch() const
{
    return !items.empty() &&
           std::all_of(items.begin(), items.end(), [](const Comparison &c) { return c.bMatch; });
}

Verdict Compare(std::string_view result, const std::vector<Expected> &expected)
{
    Verdict verdict;
    if (!IsDigestText(result))
        return verdict;
    for (const Expected &e : expected)
        verdict.items.push_back({e, e.digest == result});
    return verdict;
}

} // namespace verify
