#pragma once

#include "platform/sys/OpenPgp.h"

#include <string>

namespace sys {

// One check by gpg through GPGME, offline and with local keys only, in the GnuPG folder
// `home`; `engine` is gpg's file name (empty: GPGME's own). Not checked where GPGME fails.
PgpOutcome VerifyWithGpgme(const PgpCheck &check, const std::string &home, const std::string &engine);

} // namespace sys
