#include "TestGnupg.h"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace testgpg {
namespace {

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

Home::Home()
{
    chmod(m_dir.Path().c_str(), 0700);
}

Home::~Home()
{
    // The agent that gpg started for this folder goes with it.
    const std::string command = "gpgconf --homedir '" + m_dir.Path() + "' --kill all >/dev/null 2>&1";
    (void)std::system(command.c_str());
}

std::string Home::Gpg(const std::string &args, const std::string &input) const
{
    const std::string in = m_work / "in", out = m_work / "out";
    testfiles::WriteFile(in, input);
    const std::string command = "gpg --homedir '" + m_dir.Path() +
                                "' --batch --yes --no-tty --quiet --pinentry-mode loopback --passphrase '' " + args +
                                " <'" + in + "' >'" + out + "' 2>'" + (m_work / "err") + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("gpg " + args + ": " + ReadAll(m_work / "err"));
    return ReadAll(out);
}

std::string Home::MakeKey(const std::string &name, const std::string &expire, const std::string &when) const
{
    const std::string faked = when.empty() ? "" : " --faked-system-time " + when;
    Gpg(faked + " --quick-gen-key '" + name + "' ed25519 sign " + expire);
    const std::string listing = Gpg("--with-colons --list-keys '=" + name + "'");
    const std::size_t fpr = listing.find("\nfpr:");
    if (fpr == std::string::npos)
        throw std::runtime_error("no key made for " + name);
    const std::size_t start = listing.find_first_not_of(':', fpr + 5);
    return listing.substr(start, listing.find(':', start) - start);
}

std::string Home::ExportKey(const std::string &fingerprint) const
{
    return Gpg("--armor --export " + fingerprint);
}

void Home::ImportKey(const std::string &armoured) const
{
    Gpg("--import", armoured);
}

void Home::Revoke(const std::string &fingerprint) const
{
    std::string certificate = ReadAll(Path() + "/openpgp-revocs.d/" + fingerprint + ".rev");
    // gpg guards the certificate against an accidental import with a colon before its armour.
    const std::size_t colon = certificate.find(":-----BEGIN PGP PUBLIC KEY BLOCK-----");
    if (colon == std::string::npos)
        throw std::runtime_error("no revocation certificate for " + fingerprint);
    certificate.erase(colon, 1);
    ImportKey(certificate);
}

std::string Home::Sign(const std::string &keys, const std::string &data, bool bArmour, const std::string &extra) const
{
    std::string args = extra + (bArmour ? " --armor" : "") + " --detach-sign";
    std::istringstream words(keys);
    for (std::string key; words >> key;)
        args += " --local-user " + key;
    return Gpg(args, data);
}

std::string Home::ClearSign(const std::string &key, const std::string &text) const
{
    return Gpg("--local-user " + key + " --clearsign", text);
}

std::string Snapshot(const std::string &folder)
{
    std::map<std::string, std::string> files;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st;
            const std::string path = folder + "/" + name;
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                files[name + "/"] = Snapshot(path);
            else
                files[name] = ReadAll(path) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                              std::to_string(st.st_mtim.tv_nsec);
        }
        closedir(dir);
    }
    std::string all;
    for (const auto &[name, contents] : files)
        all += name + "\n" + std::to_string(contents.size()) + "\n" + contents;
    return all;
}

} // namespace testgpg
