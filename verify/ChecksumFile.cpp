#include "verify/ChecksumFile.h"

#include "verify/Digest.h"

#include <iterator>
#include <vector>

namespace verify {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The next line of `text`, without its line feed, and `text` moved past it.
std::string_view NextLine(std::string_view &text)
{
    const std::size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    return line;
}

std::string_view WithoutCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// coreutils writes a name holding a backslash, a line feed or a carriage return with
// escapes and marks its line with a leading backslash; any other escape spoils the line.
std::optional<std::string> Unescape(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            out += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

struct Tag
{
    std::string_view text;
    Algorithm algorithm;
};

// As coreutils' --tag and OpenSSL (old and 3.x) write them.
constexpr Tag kTags[] = {
    {"MD5", Algorithm::Md5},          {"SHA1", Algorithm::Sha1},         {"SHA256", Algorithm::Sha256},
    {"SHA512", Algorithm::Sha512},    {"SHA2-256", Algorithm::Sha256}, {"SHA2-512", Algorithm::Sha512},
};

// "<TAG> (<name>) = <digest>", also "<TAG>(<name>)= <digest>"; `s` starts after the tag.
std::optional<ChecksumLine> ParseBsd(std::string_view s, Algorithm algorithm)
{
    if (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    if (s.empty() || s.front() != '(')
        return std::nullopt;
    s.remove_prefix(1);
    // The digest follows the last "=", so the name may hold brackets and "=" of its own.
    const std::size_t equals = s.rfind('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    std::string_view digestText = s.substr(equals + 1);
    if (!digestText.empty() && digestText.front() == ' ')
        digestText.remove_prefix(1);
    std::optional<std::string> digest = NormaliseDigest(digestText, algorithm);
    if (!digest)
        return std::nullopt;
    s = s.substr(0, equals);
    if (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty() || s.back() != ')')
        return std::nullopt;
    s.remove_suffix(1);
    return ChecksumLine{std::move(*digest), std::string(s), algorithm};
}

// "<digest>  <name>": the digest, one blank, then the type mark (' ' text, '*' binary)
// when there is one, then the name to the end of the line, spaces and all.
std::optional<ChecksumLine> ParseGnu(std::string_view s)
{
    constexpr std::size_t kLongest = DigestDigits(Algorithm::Sha512);
    std::size_t digits = 0;
    while (digits < s.size() && digits <= kLongest && IsHexDigit(s[digits]))
        ++digits;
    if (s.size() < digits + 2 || !IsBlank(s[digits]))
        return std::nullopt;
    std::optional<AnyDigest> digest = NormaliseAnyDigest(s.substr(0, digits));
    if (!digest)
        return std::nullopt;
    std::string_view name = s.substr(digits + 1);
    if (name.size() > 1 && (name.front() == ' ' || name.front() == '*'))
        name.remove_prefix(1);
    return ChecksumLine{std::move(digest->digest), std::string(name), std::nullopt};
}

std::optional<ChecksumLine> ParseEither(std::string_view line)
{
    // Every tag starts with a letter no digest starts with.
    if (!line.empty() && (line.front() == 'M' || line.front() == 'S'))
        for (const Tag &tag : kTags)
            if (line.substr(0, tag.text.size()) == tag.text)
                return ParseBsd(line.substr(tag.text.size()), tag.algorithm);
    return ParseGnu(line);
}

bool IsClearSigned(std::string_view contents)
{
    return WithoutCr(NextLine(contents)) == "-----BEGIN PGP SIGNED MESSAGE-----";
}

} // namespace

std::optional<ChecksumLine> ReadChecksumLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    line = WithoutCr(line);
    if (line.empty() || line.front() == '#')
        return std::nullopt;
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    const bool bEscaped = !line.empty() && line.front() == '\\';
    if (bEscaped)
        line.remove_prefix(1);

    std::optional<ChecksumLine> parsed = ParseEither(line);
    if (!parsed || parsed->name.empty())
        return std::nullopt;
    if (bEscaped) {
        std::optional<std::string> name = Unescape(parsed->name);
        if (!name)
            return std::nullopt;
        parsed->name = std::move(*name);
    }
    return parsed;
}

std::optional<ChecksumLine> ParseChecksumLine(std::string_view line)
{
    std::optional<ChecksumLine> parsed = ReadChecksumLine(line);
    if (!parsed || parsed->tag.value_or(Algorithm::Md5) != Algorithm::Md5 ||
        parsed->digest.size() != DigestDigits(Algorithm::Md5))
        return std::nullopt;
    return parsed;
}

bool NameStandsForFile(std::string_view name, std::string_view fileName)
{
    if (fileName.empty() || name.empty())
        return false;
    if (name == fileName)
        return true;
    return name.front() != '/' && name.size() > fileName.size() &&
           name.substr(name.size() - fileName.size()) == fileName &&
           name[name.size() - fileName.size() - 1] == '/';
}

std::optional<std::string> SignedText(std::string_view contents)
{
    std::string_view rest = contents;
    if (!IsClearSigned(contents))
        return std::string(contents);
    NextLine(rest);
    // The header lines ("Hash: SHA256") end at the first blank line.
    for (;;) {
        if (rest.empty())
            return std::nullopt;
        if (WithoutCr(NextLine(rest)).empty())
            break;
    }
    std::string text;
    for (;;) {
        if (rest.empty())
            return std::nullopt;
        std::string_view line = WithoutCr(NextLine(rest));
        if (line == "-----BEGIN PGP SIGNATURE-----")
            return text;
        if (line.substr(0, 2) == "- ")
            line.remove_prefix(2);
        text += line;
        text += '\n';
    }
}

Digests DigestsForFile(std::string_view contents, std::string_view fileName,
                       std::optional<Algorithm> nameAlgorithm, bool bNamedForFile)
{
    Digests found;
    // Only a clear-signed file is copied: most are plain, and large.
    std::optional<std::string> text;
    if (IsClearSigned(contents)) {
        text = SignedText(contents);
        if (!text)
            return found;
    }
    std::string_view rest = text ? std::string_view(*text) : contents;

    if (bNamedForFile) {
        const std::string_view only = Trim(rest);
        const std::optional<Algorithm> algorithm =
            nameAlgorithm ? nameAlgorithm : AlgorithmForDigits(only.size());
        if (algorithm)
            if (std::optional<std::string> digest = NormaliseDigest(only, *algorithm)) {
                found[*algorithm] = std::move(*digest);
                return found;
            }
    }

    constexpr std::size_t kCount = std::size(kAlgorithms);
    std::vector<std::string> exact[kCount], ending[kCount];
    while (!rest.empty()) {
        std::optional<ChecksumLine> parsed = ReadChecksumLine(NextLine(rest));
        if (!parsed || !NameStandsForFile(parsed->name, fileName))
            continue;
        const Algorithm algorithm = parsed->tag   ? *parsed->tag
                                    : nameAlgorithm ? *nameAlgorithm
                                                    : *AlgorithmForDigits(parsed->digest.size());
        if (parsed->digest.size() != DigestDigits(algorithm))
            continue;
        const std::size_t slot = std::size_t(algorithm);
        (parsed->name == fileName ? exact : ending)[slot].push_back(std::move(parsed->digest));
    }
    for (Algorithm algorithm : kAlgorithms) {
        const std::size_t slot = std::size_t(algorithm);
        const std::vector<std::string> &lines = exact[slot].empty() ? ending[slot] : exact[slot];
        if (lines.empty())
            continue;
        bool bAgree = true;
        for (const std::string &digest : lines)
            bAgree = bAgree && digest == lines.front();
        if (bAgree)
            found[algorithm] = lines.front();
    }
    return found;
}

std::optional<std::string> DigestForFile(std::string_view contents, std::string_view fileName,
                                         bool bNamedForFile)
{
    Digests digests = DigestsForFile(contents, fileName, Algorithm::Md5, bNamedForFile);
    const auto md5 = digests.find(Algorithm::Md5);
    if (md5 == digests.end())
        return std::nullopt;
    return std::move(md5->second);
}

} // namespace verify
