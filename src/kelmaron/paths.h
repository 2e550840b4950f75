#pragma once

#include <string>
#include <string_view>

// Both '/' and '\' separate folders here, whatever the host uses.

// The text after the last separator.
std::string GetFileBaseName(std::string_view path);
// The text up to and including the last separator; empty when there is none.
std::string GetFolder(std::string_view path);
// The path without the last '.' of its file name and what follows it.
std::string StripExtension(std::string_view path);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view ending);
