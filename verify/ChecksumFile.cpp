#include "verify/ChecksumFile.h"

#include "verify/Digest.h"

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

// "MD5 (<name>) = <digest>", also OpenSSL's "MD5(<name>)= <digest>".
std::optional<ChecksumLine> ParseBsd(std::string_view s)
{
    s.remove_prefix(3);
    if (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    if (s.empty() || s.front() != '(')
        return std::nullopt;
    s.remove_prefix(1);
    if (s.size() < kDigestDigits)
        return std::nullopt;
    std::optional<std::string> digest = NormaliseDigest(s.substr(s.size() - kDigestDigits));
    if (!digest)
        return std::nullopt;
    s.remove_suffix(kDigestDigits);
    // The name runs to the last ")", so it may hold brackets of its own.
    if (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty() || s.back() != '=')
        return std::nullopt;
    s.remove_suffix(1);
    if (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty() || s.back() != ')')
        return std::nullopt;
    s.remove_suffix(1);
    return ChecksumLine{std::move(*digest), std::string(s)};
}

} // namespace

std::optional<ChecksumLine> ParseChecksumLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
        return std::nullopt;
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    const bool bEscaped = !line.empty() && line.front() == '\\';
    if (bEscaped)
        line.remove_prefix(1);

    std::optional<ChecksumLine> parsed;
    if (line.substr(0, 3) == "MD5") {
        parsed = ParseBsd(line);
    } else {
        // The digest, one blank, then the type mark (' ' text, '*' binary) when there is
        // one, then the name to the end of the line, spaces and all.
        if (line.size() < kDigestDigits + 2 || !IsBlank(line[kDigestDigits]))
            return std::nullopt;
        std::optional<std::string> digest = NormaliseDigest(line.substr(0, kDigestDigits));
        if (!digest)
            return std::nullopt;
        std::string_view name = line.substr(kDigestDigits + 1);
        if (name.size() > 1 && (name.front() == ' ' || name.front() == '*'))
            name.remove_prefix(1);
        parsed = ChecksumLine{std::move(*digest), std::string(name)};
    }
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

bool NameStandsForFile(std::string_view name, std::string_view fileName)
{
    if (fileName.empty())
        return false;
    if (name == fileName)
        return true;
    return name.front() != '/' && name.size() > fileName.size() &&
           name.substr(name.size() - fileName.size()) == fileName &&
           name[name.size() - fileName.size() - 1] == '/';
}

std::optional<std::string> DigestForFile(std::string_view contents, std::string_view fileName,
                                         bool bNamedForFile)
{
    if (bNamedForFile)
        if (std::optional<std::string> only = NormaliseDigest(Trim(contents)))
            return only;

    std::vector<std::string> exact, ending;
    while (!contents.empty()) {
        const std::size_t eol = contents.find('\n');
        const std::string_view line = contents.substr(0, eol);
        contents.remove_prefix(eol == std::string_view::npos ? contents.size() : eol + 1);
        std::optional<ChecksumLine> parsed = ParseChecksumLine(line);
        if (!parsed || !NameStandsForFile(parsed->name, fileName))
            continue;
        (parsed->name == fileName ? exact : ending).push_back(std::move(parsed->digest));
    }
    const std::vector<std::string> &lines = exact.empty() ? ending : exact;
    if (lines.empty())
        return std::nullopt;
    for (const std::string &digest : lines)
        if (digest != lines.front())
            return std::nullopt;
    return lines.front();
}

} // namespace verify
