#include "frontend/command_line.h"

#include <algorithm>
#include <filesystem>

namespace {

// Starting a script changes the current folder, and the recent lists outlive it anyway.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return path.empty() || error ? path : absolute.string();
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    const auto value = [arguments](std::string_view name) {
        const auto found = std::ranges::find_if(
            arguments, [name](const std::string& argument) { return argument.starts_with(name); });
        if (found == arguments.end())
            return std::string();
        // Joined to its switch, the value begins after one character of any kind: "-rom=a.pce".
        if (found->size() > name.size())
            return found->substr(name.size() + 1);
        return arguments.end() - found > 1 ? found[1] : std::string();
    };
    const bool hasBareRom = !arguments.empty() && !arguments[0].starts_with('-');
    return {
        .bareRom = hasBareRom ? AbsolutePath(arguments[0]) : "",
        .rom = AbsolutePath(value("-rom")),
        .movie = AbsolutePath(value("-play")),
        .script = AbsolutePath(value("-lua")),
        .readOnly = value("-readwrite").empty(),
        .loadState = !value("-loadstate").empty(),
        .pause = !value("-pause").empty(),
    };
}
