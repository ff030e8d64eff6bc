#include "app/CommandLine.h"

#include "platform/sys/LastError.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent-decoding to raw bytes: a file name need not be UTF-8.
std::string PercentDecoded(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// "scheme:" as RFC 3986 spells it; a plain path has none.
bool HasScheme(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return text.substr(colon).starts_with("://");
}

// The local path of a file:// URI (file:///p, file://localhost/p, file:/p), or empty
// when it names none.
std::string LocalPathOfFileUri(std::string_view uri)
{
    std::string_view rest = uri.substr(5); // after "file:"
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        const bool bLocalHost = host.empty() || (host.size() == 9 && StartsWithNoCase(host, "localhost"));
        if (slash == std::string_view::npos || !bLocalHost)
            return {};
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/'))
        return {};
    return PercentDecoded(rest);
}

// A file as the program will open it: a full path where the argument names a local file.
std::string FileFromArgument(const std::string &argument)
{
    if (StartsWithNoCase(argument, "file:")) {
        std::string path = LocalPathOfFileUri(argument);
        return path.empty() ? argument : path;
    }
    if (argument.empty() || argument.front() == '/' || HasScheme(argument))
        return argument;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? argument : (current / argument).string();
}

} // namespace

CCommandLine ParseCommandLine(int argc, const char *const *argv)
{
    CCommandLine result;
    bool bOptions = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (bOptions && argument == "--") {
            bOptions = false;
        } else if (bOptions && argument.size() > 1 && argument.front() == '-') {
            if (argument == "--help" || argument == "-h")
                result.action = CCommandLine::Action::Help;
            else if (argument == "--version")
                result.action = CCommandLine::Action::Version;
            else {
                result.action = CCommandLine::Action::Error;
                result.strBadOption = argument;
            }
            // The first option decides, as in the GNU tools.
            return result;
        } else {
            result.files.push_back(FileFromArgument(argument));
        }
    }
    return result;
}

std::string CommandLineUsage()
{
    return res::LoadString(sys::SystemMessagesAreChinese() ? IDS_CMDLINE_USAGE : IDS_CMDLINE_USAGE_EN);
}

std::string CommandLineVersion()
{
    return res::LoadString(IDS_CMDLINE_VERSION);
}

std::string CommandLineError(const CCommandLine &commandLine)
{
    std::string text =
        res::LoadString(sys::SystemMessagesAreChinese() ? IDS_CMDLINE_UNKNOWN : IDS_CMDLINE_UNKNOWN_EN);
    const std::size_t mark = text.find("%s");
    if (mark != std::string::npos)
        text.replace(mark, 2, commandLine.strBadOption);
    return text;
}
