#include "job/FileDigests.h"

#include "digest/DigestTap.h"
#include "digest/FileDigest.h"
#include "job/Judgement.h"
#include "platform/sys/FileMapping.h"
#include "verify/Digest.h"

#include <algorithm>
#include <optional>

verify::Digests CDigestCache::Get(const sys::FileKey &key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find({key.device, key.inode});
    return it == m_entries.end() || it->second.first != key ? verify::Digests{} : it->second.second;
}

void CDigestCache::Put(const sys::FileKey &key, const verify::Digests &digests)
{
    std::lock_guard lock(m_mutex);
    m_entries[{key.device, key.inode}] = {key, digests};
}

CFileDigests ComputeFileDigests(const std::string &path, const std::vector<verify::Algorithm> &wanted,
                                CDigestProgress *pProgress, CDigestCache *pCache, Reuse reuse)
{
    sys::FileKey before;
    const bool keyed = pCache && reuse == Reuse::SameBytes && sys::GetFileKey(path, &before);
    const verify::Digests cached = keyed ? pCache->Get(before) : verify::Digests{};
    std::vector<verify::Algorithm> missing;
    for (verify::Algorithm a : wanted)
        if (a != verify::Algorithm::Md5 && !cached.count(a) && job::ProvidedAlgorithms().count(a) &&
            std::find(missing.begin(), missing.end(), a) == missing.end())
            missing.push_back(a);

    sys::SystemInfo info;
    sys::GetSystemInfo(&info);
    const std::unique_ptr<CDigestTap> tap = CDigestTap::Start(missing, info.dwAllocationGranularity);
    CFileDigest digest;
    digest.SetProgress(pProgress);
    digest.SetTap(tap.get());
    std::optional<sys::FileKey> read;
    sys::SetCheckedFileKeyOut(pCache ? &read : nullptr);
    CFileDigests out;
    out.text = digest.DigestFile(path);
    sys::SetCheckedFileKeyOut(nullptr);
    if (!verify::IsDigestText(out.text))
        return out;
    out.digests = tap ? tap->Finish() : verify::Digests{};
    // A digest missing from the tap's answer is left out: no verdict speaks of it.
    // What was kept speaks of these bytes only when the descriptor read had the key looked up,
    // and only while its MD5 is the one just computed.
    const auto md5 = cached.find(verify::Algorithm::Md5);
    if (keyed && read && *read == before && md5 != cached.end() && md5->second == out.text)
        out.digests.insert(cached.begin(), cached.end());
    out.digests[verify::Algorithm::Md5] = out.text;
    if (pCache && read)
        pCache->Put(*read, out.digests);
    return out;
}
