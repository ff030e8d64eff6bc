#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sys/FileKey.h"

// The digests computed beside the MD5 when a reference asks for them (SHA-1, SHA-256,
// SHA-512), each a running digest fed in pieces.
namespace sys {

struct MessageDigest;

// The longest value of any of them, in bytes (SHA-512).
constexpr std::size_t MAX_DIGEST_LENGTH = 64;

// Starts a digest by its library name ("SHA1", "SHA256", "SHA512"); null when the library
// has no such digest.
MessageDigest *MessageDigestBegin(const char *name);
// Whether the library provides that digest in this process (RIPEMD-160 may need a provider
// that is not loaded).
bool MessageDigestAvailable(const char *name);
bool MessageDigestUpdate(MessageDigest *digest, const void *data, std::size_t bytes);
// The value as lowercase hex; empty when it cannot be had. Ends the digest.
std::string MessageDigestEndHex(MessageDigest *digest);
void MessageDigestFree(MessageDigest *digest);

} // namespace sys
