#pragma once

#include <span>
#include <string>

// What the program was asked to open. Paths are absolute, or empty when not given.
struct CommandLine {
    std::string bareRom; // a first argument that is no switch
    std::string rom;
    std::string movie;
    std::string script;
    bool readOnly = true;
    bool loadState = false;
    bool pause = false;
};

// `arguments` is without the program's name. A switch counts only at the start of an argument.
// Its value is the next argument, or the rest of the same one after a separator: "-lua:bot.lua".
// Every switch needs a value to count, even those that ignore what it says: "-pause 1".
CommandLine ParseCommandLine(std::span<const std::string> arguments);
