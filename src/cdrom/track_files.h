#pragma once

#include "cdrom/disc_layout.h"

#include <deque>

// What cue sheets and TOC files have in common. Everything here may throw BadImage.

std::string ReadSheetText(const std::filesystem::path& sheet);

// Words are parted by blanks, and a quoted text is one word.
class Words {
public:
    explicit Words(std::string_view text, std::string_view commentMark = {});

    bool AtEnd() const { return words_.empty(); }
    // Empty at the end.
    std::string_view Peek() const { return AtEnd() ? std::string_view() : words_.front(); }
    std::string_view Take();
    bool TakeIf(std::string_view keyword);

private:
    std::deque<std::string_view> words_;
};

uint32_t ParseNumber(std::string_view word);
// "mm:ss:ff" as a number of sectors.
uint32_t ParseTime(std::string_view word);

// The whole of a file that a sheet names. Sheets travel between systems, so when the name as it
// stands leads nowhere, its last part is looked for beside the sheet, in any letter case.
FileRange FindTrackFile(const std::filesystem::path& sheet, std::string_view name);
// The samples of a WAVE file, which must be in the format of a CD.
FileRange WaveSamples(FileRange file);
