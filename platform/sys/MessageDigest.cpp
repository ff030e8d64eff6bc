#include "platform/sys/MessageDigest.h"

#include <cstdio>
#include <new>

#include <openssl/evp.h>

namespace sys {

struct MessageDigest
{
    EVP_MD_CTX *ctx;
};

MessageDigest *MessageDigestBegin(const char *name)
{
    EVP_MD *md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md)
        return nullptr;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex2(ctx, md, nullptr) == 1;
    EVP_MD_free(md); // the context keeps its own reference
    if (!ok) {
        EVP_MD_CTX_free(ctx);
        return nullptr;
    }
    auto *digest = new (std::nothrow) MessageDigest{ctx};
    if (!digest)
        EVP_MD_CTX_free(ctx);
    return digest;
}

bool MessageDigestAvailable(const char *name)
{
    EVP_MD *md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_free(md);
    return md != nullptr;
}

bool MessageDigestUpdate(MessageDigest *digest, const void *data, std::size_t bytes)
{
    return digest && EVP_DigestUpdate(digest->ctx, data, bytes) == 1;
}

std::string MessageDigestEndHex(MessageDigest *digest)
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::string hex;
    if (!digest || EVP_DigestFinal_ex(digest->ctx, value, &length) != 1)
        return hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", value[i]);
        hex += pair;
    }
    return hex;
}

void MessageDigestFree(MessageDigest *digest)
{
    if (!digest)
        return;
    EVP_MD_CTX_free(digest->ctx);
    delete digest;
}

} // namespace sys
