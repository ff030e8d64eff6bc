#include "app/CommandLine.h"

#include "platform/locale/UiLanguage.h"
#include "platform/sys/PathText.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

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

// A file as the program will open it: a full path where the argument names a local file.
std::string FileFromArgument(const std::string &argument)
{
    if (sys::IsFileUri(argument)) {
        std::string path = sys::LocalPathOfFileUri(argument);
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
    return res::LoadString(UiLanguage::TerminalSpeaksChinese() ? IDS_CMDLINE_USAGE : IDS_CMDLINE_USAGE_EN);
}

std::string CommandLineVersion()
{
    return res::LoadString(IDS_CMDLINE_VERSION);
}

std::string CommandLineError(const CCommandLine &commandLine)
{
    std::string text =
        res::LoadString(UiLanguage::TerminalSpeaksChinese() ? IDS_CMDLINE_UNKNOWN : IDS_CMDLINE_UNKNOWN_EN);
    const std::size_t mark = text.find("%s");
    if (mark != std::string::npos)
        text.replace(mark, 2, commandLine.strBadOption);
    return text;
}
