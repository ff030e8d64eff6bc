#pragma once

#include "platform/sys/MessageDigest.h"
#include "verify/Verdict.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct CDigestProgress;

// The digests computed for each file, kept for the life of the window: a reference that asks
// again for a digest already had costs nothing. Any thread may ask.
class CDigestCache
{
  public:
    verify::Digests Get(const sys::FileKey &key) const;
    void Put(const sys::FileKey &key, const verify::Digests &digests);

  private:
    mutable std::mutex m_mutex;
    std::map<sys::FileKey, verify::Digests> m_digests;
};

// One read of a file: the MD5 text as the engine gives it (a digest, an error text, or
// nothing when stopped), and when it is a digest, every other digest asked for.
struct CFileDigests
{
    std::string text;
    verify::Digests digests; // the MD5 among them
};

// Reads the file once for its MD5 and, beside it, the other algorithms of `wanted` that the
// cache does not already hold for the file as it is now. The digests are kept in the cache
// only when the file is the same before and after the read.
CFileDigests ComputeFileDigests(const std::string &path, const std::vector<verify::Algorithm> &wanted,
                                CDigestProgress *pProgress, CDigestCache *pCache);
