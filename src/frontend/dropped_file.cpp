#include "frontend/dropped_file.h"

#include <utility>

DroppedFile ClassifyDroppedFile(std::string_view path) {
    constexpr std::pair<std::string_view, DroppedFile> kEndings[] = {
        {".mcm", DroppedFile::McmMovie},
        {".mc2", DroppedFile::Movie},
        {".lua", DroppedFile::Script},
        {".wch", DroppedFile::WatchList},
    };
    for (const auto& [ending, kind] : kEndings) {
        if (path.ends_with(ending))
            return kind;
    }

    // A state is ".nc" and its slot's digit. Its relatives, such as the ".nc3mov" that lies next to
    // it, must not be tried as games: that would close the running one.
    const size_t dot = path.find_last_of("./\\");
    const std::string_view extension = dot == path.npos ? "" : path.substr(dot);
    if (!extension.starts_with(".nc"))
        return DroppedFile::Game;
    const bool slot = extension.size() == 4 && extension[3] >= '0' && extension[3] <= '9';
    return slot ? DroppedFile::State : DroppedFile::Ignored;
}
