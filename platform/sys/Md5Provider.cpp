#include "platform/sys/Md5Provider.h"

#include "platform/sys/TestSeam.h"

#include <new>

#include <openssl/evp.h>

namespace sys {

using seam::Call;
using seam::detail::Enter;
using seam::detail::Succeeded;

struct CryptContext
{
    EVP_MD *md;
};

struct CryptHash
{
    EVP_MD_CTX *ctx;
    bool finished;
};

bool CryptAcquireContext(CryptContext **context)
{
    *context = nullptr;
    if (!Enter(Call::CryptAcquireContext))
        return false;
    EVP_MD *md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!md)
        return false;
    *context = new (std::nothrow) CryptContext{md};
    if (!*context) {
        EVP_MD_free(md);
        return false;
    }
    Succeeded(Call::CryptAcquireContext);
    return true;
}

bool CryptCreateHash(CryptContext *context, CryptHash **hash)
{
    *hash = nullptr;
    if (!Enter(Call::CryptCreateHash) || !context)
        return false;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    if (!ctx)
        return false;
    if (EVP_DigestInit_ex2(ctx, context->md, nullptr) != 1) {
        EVP_MD_CTX_free(ctx);
        return false;
    }
    *hash = new (std::nothrow) CryptHash{ctx, false};
    if (!*hash) {
        EVP_MD_CTX_free(ctx);
        return false;
    }
    Succeeded(Call::CryptCreateHash);
    return true;
}

bool CryptHashData(CryptHash *hash, const void *data, std::size_t bytes)
{
    if (!Enter(Call::CryptHashData, 0, bytes) || !hash || hash->finished)
        return false;
    if (EVP_DigestUpdate(hash->ctx, data, bytes) != 1)
        return false;
    Succeeded(Call::CryptHashData);
    return true;
}

bool CryptGetHashParam(CryptHash *hash, unsigned char *value, std::size_t *length)
{
    if (!Enter(Call::CryptGetHashParam) || !hash || hash->finished || *length < MD5_HASH_LENGTH)
        return false;
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(hash->ctx, value, &written) != 1)
        return false;
    hash->finished = true;
    *length = written;
    Succeeded(Call::CryptGetHashParam);
    return true;
}

// A release told to fail still releases: nothing may leak whatever is reported.
bool CryptDestroyHash(CryptHash *hash)
{
    const bool ok = Enter(Call::CryptDestroyHash) && hash;
    if (hash) {
        EVP_MD_CTX_free(hash->ctx);
        delete hash;
    }
    if (ok)
        Succeeded(Call::CryptDestroyHash);
    return ok;
}

bool CryptReleaseContext(CryptContext *context)
{
    const bool ok = Enter(Call::CryptReleaseContext) && context;
    if (context) {
        EVP_MD_free(context->md);
        delete context;
    }
    if (ok)
        Succeeded(Call::CryptReleaseContext);
    return ok;
}

} // namespace sys
