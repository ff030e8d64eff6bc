#include "platform/sys/OpenPgp.h"

#include <gpgme.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sys {
namespace {

// Owning handles for GPGME's objects.
struct CtxRelease
{
    void operator()(gpgme_ctx_t ctx) const { gpgme_release(ctx); }
};
struct DataRelease
{
    void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
struct KeyRelease
{
    void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};
using Context = std::unique_ptr<gpgme_context, CtxRelease>;
using Data = std::unique_ptr<gpgme_data, DataRelease>;
using Key = std::unique_ptr<_gpgme_key, KeyRelease>;

// A file descriptor closed when it goes.
class Fd
{
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

// gpg's own options in the private folder: the user's are never read, so nothing they say
// can make gpg fetch, import or write. The trust database is brought up to date where the
// user's is stale, on the copy alone.
constexpr char kOptions[] = "no-auto-key-retrieve\n"
                            "no-auto-key-import\n"
                            "keyserver-options no-auto-key-retrieve\n"
                            "disable-dirmngr\n"
                            "no-autostart\n"
                            "lock-never\n"
                            "no-random-seed-file\n"
                            "no-permission-warning\n";

// The user's files that gpg may read, copied into the private folder under the same names.
constexpr const char *kKeyringFiles[] = {"pubring.kbx", "pubring.gpg", "trustdb.gpg"};

bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool CopyFile(const std::string &from, const std::string &to)
{
    Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    if (in.Get() < 0 || fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(out.Get(), buffer, std::size_t(n)))
            return false;
    }
}

// What the child writes back: each outcome as fields of 64-bit numbers and sized strings.
class Writer
{
  public:
    void Number(std::int64_t value) { m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value); }
    void Text(const std::string &text)
    {
        Number(std::int64_t(text.size()));
        m_bytes += text;
    }
    const std::string &Bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

class Reader
{
  public:
    explicit Reader(const std::string &bytes) : m_bytes(bytes) {}
    bool Number(std::int64_t *value)
    {
        if (m_bytes.size() - m_at < sizeof *value)
            return false;
        std::memcpy(value, m_bytes.data() + m_at, sizeof *value);
        m_at += sizeof *value;
        return true;
    }
    bool Text(std::string *text)
    {
        std::int64_t size;
        if (!Number(&size) || size < 0 || std::uint64_t(size) > m_bytes.size() - m_at)
            return false;
        text->assign(m_bytes, m_at, std::size_t(size));
        m_at += std::size_t(size);
        return true;
    }

  private:
    const std::string &m_bytes;
    std::size_t m_at = 0;
};

void Put(Writer &w, const PgpOutcome &outcome)
{
    w.Number(std::int64_t(outcome.state));
    w.Number(std::int64_t(outcome.signatures.size()));
    for (const PgpSignature &s : outcome.signatures) {
        w.Number(std::int64_t(s.status));
        w.Number(std::int64_t(s.validity));
        w.Number(s.bKeyRevoked | s.bKeyExpired << 1 | s.bSigExpired << 2);
        w.Text(s.fingerprint);
        w.Text(s.userId);
        w.Number(s.created);
        w.Number(s.expires);
    }
    w.Text(outcome.signedText);
}

bool Get(Reader &r, PgpOutcome *outcome)
{
    std::int64_t state, count;
    if (!r.Number(&state) || state < 0 || state > std::int64_t(PgpOutcome::State::NotChecked) || !r.Number(&count) ||
        count < 0 || count > 4096)
        return false;
    outcome->state = PgpOutcome::State(state);
    for (std::int64_t i = 0; i < count; ++i) {
        PgpSignature s;
        std::int64_t status, validity, flags;
        if (!r.Number(&status) || status < 0 || status > std::int64_t(PgpSignature::Status::Error) ||
            !r.Number(&validity) || validity < 0 || validity > std::int64_t(PgpSignature::Validity::Ultimate) ||
            !r.Number(&flags) || !r.Text(&s.fingerprint) || !r.Text(&s.userId) || !r.Number(&s.created) ||
            !r.Number(&s.expires))
            return false;
        s.status = PgpSignature::Status(status);
        s.validity = PgpSignature::Validity(validity);
        s.bKeyRevoked = flags & 1;
        s.bKeyExpired = flags & 2;
        s.bSigExpired = flags & 4;
        outcome->signatures.push_back(std::move(s));
    }
    return r.Text(&outcome->signedText);
}

PgpSignature::Validity ValidityOf(gpgme_validity_t validity)
{
    switch (validity) {
    case GPGME_VALIDITY_NEVER:
        return PgpSignature::Validity::Never;
    case GPGME_VALIDITY_MARGINAL:
        return PgpSignature::Validity::Marginal;
    case GPGME_VALIDITY_FULL:
        return PgpSignature::Validity::Full;
    case GPGME_VALIDITY_ULTIMATE:
        return PgpSignature::Validity::Ultimate;
    default:
        return PgpSignature::Validity::Unknown;
    }
}

// Every field of one signature, read one by one: a bad signature is not an error return.
PgpSignature Describe(gpgme_ctx_t ctx, gpgme_signature_t sig)
{
    PgpSignature s;
    switch (gpg_err_code(sig->status)) {
    case GPG_ERR_NO_ERROR:
        s.status = PgpSignature::Status::Good;
        break;
    case GPG_ERR_SIG_EXPIRED:
        s.status = PgpSignature::Status::Good;
        s.bSigExpired = true;
        break;
    case GPG_ERR_KEY_EXPIRED:
        s.status = PgpSignature::Status::Good;
        s.bKeyExpired = true;
        break;
    case GPG_ERR_CERT_REVOKED:
        s.status = PgpSignature::Status::Good;
        s.bKeyRevoked = true;
        break;
    case GPG_ERR_BAD_SIGNATURE:
        s.status = PgpSignature::Status::Bad;
        break;
    case GPG_ERR_NO_PUBKEY:
        s.status = PgpSignature::Status::NoKey;
        break;
    default:
        s.status = PgpSignature::Status::Error;
        break;
    }
    s.bKeyRevoked |= (sig->summary & GPGME_SIGSUM_KEY_REVOKED) != 0;
    s.bKeyExpired |= (sig->summary & GPGME_SIGSUM_KEY_EXPIRED) != 0;
    s.bSigExpired |= (sig->summary & GPGME_SIGSUM_SIG_EXPIRED) != 0;
    if (s.status == PgpSignature::Status::Good && (sig->summary & GPGME_SIGSUM_RED) && !s.bKeyRevoked &&
        !s.bKeyExpired && !s.bSigExpired)
        s.status = PgpSignature::Status::Bad;
    s.validity = ValidityOf(sig->validity);
    s.fingerprint = sig->fpr ? sig->fpr : "";
    s.created = std::int64_t(sig->timestamp);
    if (s.bSigExpired)
        s.expires = std::int64_t(sig->exp_timestamp);

    // The key as the verification reported it; where that lacks its user ids, one key
    // listing more (another run of gpg).
    gpgme_key_t raw = nullptr;
    if (sig->key && sig->key->uids && sig->key->subkeys) {
        gpgme_key_ref(sig->key);
        raw = sig->key;
    } else if (s.status != PgpSignature::Status::NoKey && sig->fpr && gpgme_get_key(ctx, sig->fpr, &raw, 0) != 0) {
        raw = nullptr;
    }
    if (raw) {
        const Key key(raw);
        if (key->subkeys && key->subkeys->fpr)
            s.fingerprint = key->subkeys->fpr;
        if (key->uids && key->uids->uid)
            s.userId = key->uids->uid;
        if (s.bKeyExpired && !s.bSigExpired) {
            for (gpgme_subkey_t sub = key->subkeys; sub; sub = sub->next)
                if (sub->expired && sub->expires > 0 && (s.expires == 0 || sub->expires < s.expires))
                    s.expires = sub->expires;
        }
        s.bKeyRevoked |= key->revoked != 0;
    }
    for (char &c : s.fingerprint)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    return s;
}

PgpOutcome RunOne(const PgpCheck &check, const std::string &home, const std::string &engine)
{
    PgpOutcome outcome;
    gpgme_ctx_t rawCtx = nullptr;
    if (gpgme_new(&rawCtx) != 0)
        return outcome;
    const Context ctx(rawCtx);
    if (gpgme_set_protocol(ctx.get(), GPGME_PROTOCOL_OpenPGP) != 0 ||
        gpgme_ctx_set_engine_info(ctx.get(), GPGME_PROTOCOL_OpenPGP, engine.empty() ? nullptr : engine.c_str(),
                                  home.c_str()) != 0)
        return outcome;
    // Offline: no Dirmngr, so no key server or web key directory; keys only from the keyring.
    gpgme_set_offline(ctx.get(), 1);
    if (gpgme_set_keylist_mode(ctx.get(), GPGME_KEYLIST_MODE_LOCAL) != 0)
        return outcome;

    gpgme_data_t raw = nullptr;
    if (gpgme_data_new_from_mem(&raw, check.signature.data(), check.signature.size(), 0) != 0)
        return outcome;
    const Data sig(raw);
    const gpgme_data_type_t type = gpgme_data_identify(sig.get(), 0);
    const gpgme_data_type_t wanted =
        check.kind == PgpCheck::Kind::Detached ? GPGME_DATA_TYPE_PGP_SIGNATURE : GPGME_DATA_TYPE_PGP_SIGNED;
    if (type != wanted) {
        outcome.state = PgpOutcome::State::NotOpenPgp;
        return outcome;
    }
    gpgme_data_seek(sig.get(), 0, SEEK_SET);

    Data signedData, plain;
    Fd file;
    if (check.kind == PgpCheck::Kind::Detached) {
        if (!check.signedPath.empty()) {
            file.Reset(open(check.signedPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            struct stat st;
            if (file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
                gpgme_data_new_from_fd(&raw, file.Get()) != 0)
                return outcome;
        } else if (gpgme_data_new_from_mem(&raw, check.signedData.data(), check.signedData.size(), 0) != 0) {
            return outcome;
        }
        signedData.reset(raw);
    } else {
        if (gpgme_data_new(&raw) != 0)
            return outcome;
        plain.reset(raw);
    }
    if (gpgme_op_verify(ctx.get(), sig.get(), signedData.get(), plain.get()) != 0)
        return outcome;
    const gpgme_verify_result_t result = gpgme_op_verify_result(ctx.get());
    if (!result)
        return outcome;
    for (gpgme_signature_t s = result->signatures; s; s = s->next)
        outcome.signatures.push_back(Describe(ctx.get(), s));
    if (plain) {
        std::size_t size = 0;
        char *text = gpgme_data_release_and_get_mem(plain.release(), &size);
        if (text) {
            outcome.signedText.assign(text, size);
            gpgme_free(text);
        }
    }
    outcome.state = PgpOutcome::State::Checked;
    return outcome;
}

// The child: fills the private folder, runs each check and writes each outcome as it comes.
[[noreturn]] void RunChild(const std::vector<PgpCheck> &checks, const std::string &home,
                           const std::string &keyring, const std::string &engine, int fd)
{
    const std::string options = home + "/gpg.conf";
    Fd conf(open(options.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (conf.Get() < 0 || !WriteAll(conf.Get(), kOptions, sizeof kOptions - 1))
        _exit(1);
    conf.Reset();
    for (const char *name : kKeyringFiles)
        CopyFile(keyring + "/" + name, home + "/" + name);
    gpgme_check_version(nullptr);
    for (const PgpCheck &check : checks) {
        Writer w;
        Put(w, RunOne(check, home, engine));
        if (!WriteAll(fd, w.Bytes().data(), w.Bytes().size()))
            _exit(1);
    }
    _exit(0);
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

} // namespace

std::string DefaultKeyringHome()
{
    if (const char *home = std::getenv("GNUPGHOME"); home && *home)
        return home;
    const char *user = std::getenv("HOME");
    if (!user || !*user) {
        const passwd *pw = getpwuid(getuid());
        user = pw ? pw->pw_dir : nullptr;
    }
    return user ? std::string(user) + "/.gnupg" : std::string();
}

std::vector<PgpOutcome> CheckOpenPgp(const std::vector<PgpCheck> &checks, const PgpOptions &options)
{
    std::vector<PgpOutcome> outcomes(checks.size());
    if (checks.empty())
        return outcomes;
    const std::string keyring = options.keyringHome.empty() ? DefaultKeyringHome() : options.keyringHome;

    const char *tmp = std::getenv("TMPDIR");
    std::string home = std::string(tmp && *tmp ? tmp : "/tmp") + "/sumvera-gpg-XXXXXX";
    if (!mkdtemp(home.data()))
        return outcomes;

    // gpg's time, plus reading the signed bytes at 25 MB/s.
    std::uint64_t bytes = 0;
    for (const PgpCheck &check : checks) {
        struct stat st;
        bytes += check.signedPath.empty()                      ? check.signedData.size()
                 : stat(check.signedPath.c_str(), &st) == 0 ? std::uint64_t(st.st_size)
                                                             : 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.nTimeoutMs) +
                          std::chrono::milliseconds(bytes / 25000);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        rmdir(home.c_str());
        return outcomes;
    }
    Fd readEnd(fds[0]), writeEnd(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own process group: gpg and whatever it starts go with it when it is killed.
        setpgid(0, 0);
        readEnd.Reset();
        RunChild(checks, home, keyring, options.engine, writeEnd.Get());
    }
    writeEnd.Reset();
    std::string answer;
    if (pid > 0) {
        setpgid(pid, pid);
        bool bDone = false;
        while (!bDone) {
            if ((options.pStop && options.pStop->load()) || std::chrono::steady_clock::now() >= deadline)
                break;
            pollfd p{readEnd.Get(), POLLIN, 0};
            // Short slices, so that a stop request is heard at once.
            const int ready = poll(&p, 1, 50);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(readEnd.Get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                bDone = true;
            else
                answer.append(buffer, std::size_t(n));
        }
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    nftw(home.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);

    Reader r(answer);
    for (PgpOutcome &outcome : outcomes) {
        PgpOutcome got;
        if (!Get(r, &got))
            break;
        outcome = std::move(got);
    }
    return outcomes;
}

} // namespace sys
