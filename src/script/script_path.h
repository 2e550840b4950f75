#pragma once

#include <string>

// The file that a script name stands for. An absolute name stands for itself; another is tried in
// the current folder and then in `baseFolder`, which ends with a separator.
std::string ResolveScriptPath(const std::string& name, const std::string& baseFolder = "");

// The file behind a name, as an absolute path: starting a script changes the current folder.
// Whatever follows a '|' is no part of it.
std::string ScriptFileOf(const std::string& name);

bool IsSameFile(const std::string& a, const std::string& b);
