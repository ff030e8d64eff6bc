#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// OpenPGP signatures checked by gpg through GPGME, offline, read-only and bounded in time.
namespace sys {

// What gpg said of one signature, as GPGME reports it.
struct PgpSignature
{
    enum class Status { Good, Bad, NoKey, Error };
    enum class Validity { Unknown, Never, Marginal, Full, Ultimate };

    Status status = Status::Error;
    Validity validity = Validity::Unknown;
    bool bKeyRevoked = false;
    bool bKeyExpired = false;
    bool bSigExpired = false;
    // The signing key's primary fingerprint where the key is in the keyring, else what the
    // signature names: its issuer's fingerprint or its 16-digit key id. Upper-case hex.
    std::string fingerprint;
    std::string userId;         // the key's first user id; empty when the key is unknown
    std::int64_t created = 0;   // seconds since the epoch; 0: not known
    std::int64_t expires = 0;   // the signature's or the key's expiry; 0: none known

    bool operator==(const PgpSignature &) const = default;
};

// One thing to check: a detached signature over bytes in memory or over a file, or a
// clear-signed text.
struct PgpCheck
{
    enum class Kind { Detached, ClearSigned };
    Kind kind = Kind::Detached;
    std::string signature;  // the signature file's bytes, armoured or binary; or the clear-signed file
    std::string signedData; // Detached: the bytes signed, when `signedPath` is empty
    std::string signedPath; // Detached: a file whose bytes were signed, read by gpg itself
};

struct PgpOutcome
{
    enum class State {
        Checked,    // gpg answered; `signatures` holds what it said (none: no signature found in it)
        NotOpenPgp, // GPGME's identify step saw no OpenPGP signature: another tool's, or none
        NotChecked, // gpg could not be run, failed, or did not answer in time
    };
    State state = State::NotChecked;
    std::vector<PgpSignature> signatures;
    std::string signedText; // ClearSigned and Checked: the text the signatures cover, as gpg gives it
};

struct PgpOptions
{
    std::string keyringHome; // the user's GnuPG folder; empty: DefaultKeyringHome()
    std::string engine;      // gpg's file name; empty: GPGME's own
    std::string helper;      // the helper program; empty: sumvera-gpgcheck as installed with this program
    // How long gpg may take before it is killed, beyond what reading the signed bytes
    // takes (allowed at 25 MB/s).
    int nTimeoutMs = 5000;
    const std::atomic<bool> *pStop = nullptr; // checked while waiting; true: give up at once
};

// GNUPGHOME where it is set, else ~/.gnupg.
std::string DefaultKeyringHome();

// Runs each check, in order, in a helper program of our own (sumvera-gpgcheck, beside the
// running program or in <prefix>/libexec/sumvera), which is killed with everything it started
// once the time is up or a stop is asked: the caller never waits longer. gpg sees a
// private copy of the user's public keyring and trust database in a temporary folder, never
// the user's folder or options, never the network: nothing is fetched, imported or made.
// Without a keyring every key is unknown. One outcome per check, in order; not checked where
// the helper is missing or its answer is not wholly right, and also where the keys are in
// keyboxd's database (gnupg's use-keyboxd), which the private copy cannot hold.
std::vector<PgpOutcome> CheckOpenPgp(const std::vector<PgpCheck> &checks, const PgpOptions &options = {});

} // namespace sys
