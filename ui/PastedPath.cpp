#include "ui/PastedPath.h"

#include "platform/sys/PathText.h"

namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Inside quotes a name is taken as it stands, spaces at its end included.
std::string_view Unquoted(std::string_view text)
{
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

std::string PastedPath(std::string_view text, std::string_view home)
{
    const std::string_view bare = Unquoted(Trimmed(text));
    std::string meant;
    if (sys::IsFileUri(bare))
        meant = sys::LocalPathOfFileUri(bare);
    else if (!home.empty() && (bare == "~" || bare.starts_with("~/")))
        meant = std::string(home) + std::string(bare.substr(1));
    else
        meant = bare;
    return meant == text ? std::string() : meant;
}
