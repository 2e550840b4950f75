/*
 * Splits paths and compares names as plain text, without asking the file system.
 */
#include "kelmaron/paths.h"

#include <algorithm>

namespace {

size_t FileNameStart(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == path.npos ? 0 : separator + 1;
}

// Not std::tolower, whose answer depends on the user's locale.
char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string GetFileBaseName(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string GetFolder(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string StripExtension(std::string_view path) {
    const size_t dot = path.rfind('.');
    // In "a.b/game" the dot at 1 lies before the name's start at 4, so the path stays whole. With
    // no dot, npos passes the test and substr copies everything.
    return std::string(dot >= FileNameStart(path) ? path.substr(0, dot) : path);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded; other bytes must match exactly.
    return std::ranges::equal(a, b, {}, LowerCase, LowerCase);
}

bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           EqualsNoCase(text.substr(text.size() - ending.size()), ending);
}
