// The command line: the input split at NULs into arguments, as execve passes them.
#include "app/CommandLine.h"
#include "Require.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> arguments{"sumvera"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < 256; ++i) {
        if (data[i] == 0) {
            arguments.push_back(std::move(current));
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (size && data[size - 1] != 0 && arguments.size() < 256)
        arguments.push_back(std::move(current));
    std::vector<const char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    const CCommandLine parsed = ParseCommandLine(int(arguments.size()), argv.data());
    Require(parsed.files.size() < arguments.size());
    if (parsed.action == CCommandLine::Action::Error) {
        // An option not understood, or none where --check lacks its one file.
        Require(parsed.strBadOption.empty() ||
                (parsed.strBadOption.size() > 1 && parsed.strBadOption.front() == '-'));
        Require(!CommandLineError(parsed).empty());
    } else {
        Require(parsed.strBadOption.empty());
    }
    return 0;
}
