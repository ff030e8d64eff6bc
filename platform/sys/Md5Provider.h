#pragma once

#include <cstddef>

// The MD5 service the digest engine hashes with: a provider context and a hash
// object on it, each step with its own failure (false), released in reverse order.
namespace sys {

struct CryptContext; // the fetched MD5 method
struct CryptHash;    // one running digest

constexpr std::size_t MD5_HASH_LENGTH = 16;

bool CryptAcquireContext(CryptContext **context);
bool CryptCreateHash(CryptContext *context, CryptHash **hash);
bool CryptHashData(CryptHash *hash, const void *data, std::size_t bytes);
// Fills `value` with the hash value; `length` holds the buffer's size on entry
// and the value's length on return. Ends the digest: no more data can be added.
bool CryptGetHashParam(CryptHash *hash, unsigned char *value, std::size_t *length);
bool CryptDestroyHash(CryptHash *hash);
bool CryptReleaseContext(CryptContext *context);

} // namespace sys
