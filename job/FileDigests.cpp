#include "job/FileDigests.h"

#include "digest/DigestTap.h"
#include "digest/FileDigest.h"
#include "platform/sys/FileMapping.h"
#include "verify/Digest.h"

#include <algorithm>

verify::Digests CDigestCache::Get(const sys::FileKey &key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_digests.find(key);
    return it == m_digests.end() ? verify::Digests{} : it->second;
}

void CDigestCache::Put(const sys::FileKey &key, const verify::Digests &digests)
{
    std::lock_guard lock(m_mutex);
    verify::Digests &kept = m_digests[key];
    for (const auto &[algorithm, digest] : digests)
        kept[algorithm] = digest;
}

CFileDigests ComputeFileDigests(const std::string &path, const std::vector<verify::Algorithm> &wanted,
                                CDigestProgress *pProgress, CDigestCache *pCache)
{
    sys::FileKey before;
    const bool keyed = pCache && sys::GetFileKey(path, &before);
    verify::Digests cached = keyed ? pCache->Get(before) : verify::Digests{};
    std::vector<verify::Algorithm> missing;
    for (verify::Algorithm a : wanted)
        if (a != verify::Algorithm::Md5 && !cached.count(a))
            missing.push_back(a);

    sys::SystemInfo info;
    sys::GetSystemInfo(&info);
    const std::unique_ptr<CDigestTap> tap = CDigestTap::Start(missing, info.dwAllocationGranularity);
    CFileDigest digest;
    digest.SetProgress(pProgress);
    digest.SetTap(tap.get());
    CFileDigests out;
    out.text = digest.DigestFile(path);
    if (!verify::IsDigestText(out.text))
        return out;
    out.digests = tap ? tap->Finish() : verify::Digests{};
    // A digest missing from the tap's answer is left out: no verdict speaks of it.
    sys::FileKey after;
    const bool same = keyed && sys::GetFileKey(path, &after) && after == before;
    // What was kept speaks of this file only while its key and its MD5 still hold.
    const auto md5 = cached.find(verify::Algorithm::Md5);
    if (same && (md5 == cached.end() || md5->second == out.text))
        out.digests.insert(cached.begin(), cached.end());
    out.digests[verify::Algorithm::Md5] = out.text;
    if (same)
        pCache->Put(before, out.digests);
    return out;
}
