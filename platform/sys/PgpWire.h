#pragma once

#include "platform/sys/OpenPgp.h"

#include <cstdint>
#include <string>
#include <vector>

// What the program and its signature helper (sumvera-gpgcheck) say to each other over a
// pipe: the checks asked for, and one outcome per check as each is done. Both sides are
// built together; every field is read with its bounds checked, and an answer that is not
// wholly right counts for nothing.
namespace sys::pgpwire {

struct Request
{
    std::string keyringHome; // the user's GnuPG folder, read only
    std::string privateHome; // the helper's own folder for gpg, made by the caller
    std::string engine;      // gpg's file name; empty: GPGME's own
    std::vector<PgpCheck> checks;
};

std::string EncodeRequest(const Request &request);
bool DecodeRequest(const std::string &bytes, Request *request);

// The start of every answer; then one outcome after another.
std::string AnswerStart();
std::string EncodeOutcome(const PgpOutcome &outcome);

// Up to `count` outcomes from an answer. Those that came whole, in order, are kept and the
// rest are not checked; an answer without its start, or with more than it should hold, is
// none at all.
std::vector<PgpOutcome> DecodeAnswer(const std::string &bytes, std::size_t count);

// Writes all of `bytes` to `fd`, through interruptions; false on any failure.
bool WriteAll(int fd, const std::string &bytes);

} // namespace sys::pgpwire
