#include "digest/FileDigest.h"

#include "digest/DigestProgress.h"
#include "digest/DigestTap.h"
#include "digest/FileErrorText.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Md5Provider.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <cstdint>
#include <cstdio>

namespace {

// The hash value as lowercase hex, byte 0 first.
void AppendHex(std::string &text, const unsigned char *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
}

// Reads the hash value into `result` as hex, or the error text when that fails.
void ReadHashValue(sys::CryptHash *hash, std::string &result)
{
    unsigned char value[sys::MD5_HASH_LENGTH];
    std::size_t length = sizeof value;
    if (sys::CryptGetHashParam(hash, value, &length)) {
        result.clear();
        AppendHex(result, value, length);
    } else {
        result = res::LoadString(IDS_GET_HASH_PARAM_ERROR);
    }
}

} // namespace

CFileDigest::CFileDigest() = default;

CFileDigest::CFileDigest(std::string &text)
{
    DigestText(text);
}

CFileDigest::~CFileDigest() = default;

const std::string &CFileDigest::DigestFile(const std::string &path)
{
    sys::SystemInfo info;
    sys::GetSystemInfo(&info);
    const std::uint64_t granularity = info.dwAllocationGranularity;

    sys::FileObject *file = sys::CreateFileA(path);
    if (!file) {
        FormatLastError(m_strResult);
        return m_strResult;
    }

    std::uint32_t sizeHigh = 0;
    const std::uint32_t sizeLow = sys::GetFileSize(file, &sizeHigh);
    const std::uint64_t size = (std::uint64_t(sizeHigh) << 32) | sizeLow;
    if (m_pProgress) {
        m_pProgress->m_nBytesDone.store(0, std::memory_order_relaxed);
        m_pProgress->m_nBytesTotal.store(size, std::memory_order_relaxed);
    }

    sys::MappingObject *mapping = sys::CreateFileMappingA(file);
    if (!mapping) {
        FormatLastError(m_strResult);
        sys::CloseHandle(file);
        return m_strResult;
    }

    sys::CryptContext *context = nullptr;
    if (!sys::CryptAcquireContext(&context)) {
        m_strResult = res::LoadString(IDS_ACQUIRE_CONTEXT_ERROR);
        sys::CloseHandle(mapping);
        sys::CloseHandle(file);
        return m_strResult;
    }

    sys::CryptHash *hash = nullptr;
    if (!sys::CryptCreateHash(context, &hash)) {
        m_strResult = res::LoadString(IDS_CREATE_HASH_ERROR);
        sys::CryptReleaseContext(context);
        sys::CloseHandle(mapping);
        sys::CloseHandle(file);
        return m_strResult;
    }

    std::uint64_t offset = 0;
    std::uint64_t remaining = size;
    while (remaining > 0) {
        const std::size_t bytes = std::size_t(remaining < granularity ? remaining : granularity);
        const void *view =
            sys::MapViewOfFile(mapping, std::uint32_t(offset >> 32), std::uint32_t(offset), bytes);
        if (!view) {
            FormatLastError(m_strResult);
            sys::CryptDestroyHash(hash);
            sys::CryptReleaseContext(context);
            sys::CloseHandle(mapping);
            sys::CloseHandle(file);
            return m_strResult;
        }
        // Another program may cut the file short under the view (Linux does
        // not stop it): the read then ends with a system error, not a crash.
        bool hashed = false;
        const bool readable = sys::GuardViewReads([&] {
            hashed = sys::CryptHashData(hash, view, bytes);
            if (hashed && m_pTap)
                m_pTap->Feed(view, bytes);
        });
        if (!readable || !hashed) {
            if (readable)
                m_strResult = res::LoadString(IDS_HASH_DATA_ERROR);
            else
                FormatLastError(m_strResult);
            sys::UnmapViewOfFile(view);
            sys::CryptDestroyHash(hash);
            sys::CryptReleaseContext(context);
            sys::CloseHandle(mapping);
            sys::CloseHandle(file);
            return m_strResult;
        }
        sys::UnmapViewOfFile(view);
        offset += bytes;
        remaining -= bytes;
        if (m_pProgress) {
            m_pProgress->m_nBytesDone.store(offset, std::memory_order_relaxed);
            // Asked to stop (the window is closing): no more views, nothing to show.
            if (remaining > 0 && m_pProgress->m_bStop.load(std::memory_order_relaxed)) {
                m_strResult.clear();
                sys::CryptDestroyHash(hash);
                sys::CryptReleaseContext(context);
                sys::CloseHandle(mapping);
                sys::CloseHandle(file);
                return m_strResult;
            }
        }
    }

    // Nor does Linux stop a writer: a file that changed while it was read
    // would give a digest of mixed contents.
    if (sys::CheckFileUnchanged(file))
        ReadHashValue(hash, m_strResult);
    else
        FormatLastError(m_strResult);

    sys::CryptDestroyHash(hash);
    sys::CryptReleaseContext(context);
    sys::CloseHandle(mapping);
    sys::CloseHandle(file);
    return m_strResult;
}

void CFileDigest::DigestText(std::string &text)
{
    sys::CryptContext *context = nullptr;
    if (!sys::CryptAcquireContext(&context)) {
        m_strResult = res::LoadString(IDS_ACQUIRE_CONTEXT_ERROR);
        return;
    }
    sys::CryptHash *hash = nullptr;
    if (!sys::CryptCreateHash(context, &hash)) {
        m_strResult = res::LoadString(IDS_CREATE_HASH_ERROR);
        sys::CryptReleaseContext(context);
        return;
    }
    if (sys::CryptHashData(hash, text.data(), text.size()))
        ReadHashValue(hash, m_strResult);
    else
        m_strResult = res::LoadString(IDS_HASH_DATA_ERROR);
    sys::CryptDestroyHash(hash);
    sys::CryptReleaseContext(context);
}

void CFileDigest::FormatLastError(std::string &text)
{
    text = sys::LastErrorText();
}

const std::string &CFileDigest::GetResult() const
{
    return m_strResult;
}

void CFileDigest::SetFileErrorText(const CFileException &e)
{
    m_strResult = FileErrorText(e);
}
