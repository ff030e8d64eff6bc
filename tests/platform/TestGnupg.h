#pragma once

#include "tests/platform/TestFiles.h"

#include <string>

// A GnuPG folder of its own, with real keys made in it by gpg; its gpg-agent is stopped
// and the folder removed when it goes.
namespace testgpg {

class Home
{
  public:
    Home();
    ~Home();
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

    const std::string &Path() const { return m_dir.Path(); }
    std::string File(const std::string &name) const { return m_dir / name; }

    // Runs gpg on this folder with `args` (shell words); its standard output. Throws on failure.
    std::string Gpg(const std::string &args, const std::string &input = {}) const;

    // A new signing key (ed25519, no passphrase); its fingerprint. `when` fakes the clock
    // ("20200101T000000"), `expire` is gpg's ("never", "1d").
    std::string MakeKey(const std::string &name, const std::string &expire = "never",
                        const std::string &when = {}) const;
    std::string ExportKey(const std::string &fingerprint) const;
    void ImportKey(const std::string &armoured) const;
    // The revocation certificate gpg made beside the key, made effective.
    void Revoke(const std::string &fingerprint) const;

    // A detached signature of `data` by each key named (space-separated fingerprints).
    std::string Sign(const std::string &keys, const std::string &data, bool bArmour,
                     const std::string &extra = {}) const;
    std::string ClearSign(const std::string &key, const std::string &text) const;

  private:
    testfiles::TempDir m_dir;
    testfiles::TempDir m_work;
};

// The bytes of every file in a folder, names and contents, for a before-and-after check.
std::string Snapshot(const std::string &folder);

} // namespace testgpg
