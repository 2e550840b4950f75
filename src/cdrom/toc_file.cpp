/*
 * Turns a TOC sheet into a DiscLayout. The text is cut into words, and each keyword takes its own
 * operands from the front, so an operand left behind would be read as the next keyword. TRACK sets
 * the sector format and the start that later statements rely on; those then append stretches of
 * files or gaps to the layout. Unknown keywords and modes end in BadImage.
 */
#include "cdrom/track_files.h"
#include "kelmaron/paths.h"

#include <algorithm>

namespace {

constexpr uint32_t kBytesPerSample = 4;

std::optional<SectorFormat> FormatNamed(std::string_view mode) {
    constexpr std::pair<std::string_view, SectorFormat> kModes[] = {
        {"AUDIO", kAudioSectors},
        {"MODE1_RAW", kRawMode1Sectors},
        {"MODE1", kBareMode1Sectors},
        {"MODE2_RAW", kRawMode2Sectors},
    };
    for (const auto& [name, format] : kModes)
        if (mode == name)
            return format;
    return std::nullopt;
}

// A track is a run of statements that each add sectors; START marks where its gap ends.
class TocReader {
public:
    TocReader(const std::filesystem::path& sheet, std::string_view text)
        : sheet_(sheet), words_(text, "//") {}

    DiscLayout Read() {
        while (!words_.AtEnd())
            ReadStatement(words_.Take());
        layout_.Finish();
        // A member is not moved on return by itself. The layout is moved out, so a reader is good
        // for one Read.
        return std::move(layout_);
    }

private:
    void ReadStatement(std::string_view keyword) {
        // These leave the sectors where they are.
        constexpr std::string_view kFlags[] = {
            "CD_DA", "CD_ROM",       "CD_ROM_XA",         "NO",
            "COPY",  "PRE_EMPHASIS", "TWO_CHANNEL_AUDIO", "FOUR_CHANNEL_AUDIO"};
        if (std::ranges::count(kFlags, keyword))
            return;
        // The operand has no effect on the layout, but has to be taken off the words.
        if (keyword == "CATALOG" || keyword == "ISRC" || keyword == "INDEX")
            words_.Take();
        else if (keyword == "CD_TEXT")
            SkipBraces();
        else if (keyword == "TRACK")
            OnTrack(words_.Take());
        else if (layout_.tracks.empty() || !ReadTrackStatement(keyword))
            throw BadImage("\"" + std::string(keyword) + "\" is not supported in a TOC file here.");
    }

    // Needs a track in the layout, since it works on the last one; the caller tests for that
    // first. False means that the keyword is unknown and that no word was taken.
    bool ReadTrackStatement(std::string_view keyword) {
        if (keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE") {
            OnFile(keyword != "DATAFILE");
        } else if (keyword == "SILENCE" || keyword == "ZERO" || keyword == "PREGAP") {
            // The mode is optional here and only stepped over: the length is counted in the format
            // of the track.
            if (FormatNamed(words_.Peek()))
                words_.Take();
            layout_.AppendGap(WholeSectors(TakeLength(format_.type == TrackType::Audio)));
            // This comes after AppendGap so that the track starts behind its pregap. SILENCE and
            // ZERO leave the start alone.
            if (keyword == "PREGAP")
                layout_.tracks.back().lsn = layout_.totalSectors;
        } else if (keyword == "START") {
            // A time counts from the beginning of the track, gap included: with trackBegin_ at
            // 1000, START 00:02:00 gives 1000 + 2 * 75 = 1150. Without a time the start is where
            // the sectors so far end.
            layout_.tracks.back().lsn = NumberFollows()
                                            ? trackBegin_ + int32_t(ParseTime(words_.Take()))
                                            : layout_.totalSectors;
        } else {
            return false;
        }
        return true;
    }

    void OnTrack(std::string_view mode) {
        const std::optional<SectorFormat> format = FormatNamed(mode);
        if (!format)
            throw BadImage("Tracks of the mode \"" + std::string(mode) + "\" are not supported.");
        format_ = *format;
        trackBegin_ = layout_.totalSectors;
        layout_.StartTrack(format_.type, trackBegin_);
    }

    // The operands have a fixed order: name, SWAP, # and an offset in bytes, start, length. All
    // but the name may be missing, except that a start is required when hasStart is set. The skips
    // add up, and a WAVE header is looked for behind the # offset.
    void OnFile(bool hasStart) {
        const std::string_view name = words_.Take();
        FileRange file = FindTrackFile(sheet_, name);
        // In this format samples without a header have their high byte first.
        const bool wave = EndsWithNoCase(name, ".wav");
        // TakeIf runs whatever the kind of file, so SWAP is always consumed. Raw samples are
        // big-endian unless swapped, those of a WAVE file only if swapped.
        file.bigEndian = wave == words_.TakeIf("SWAP");
        if (words_.Peek().starts_with('#'))
            file.Skip(ParseNumber(words_.Take().substr(1)));
        if (wave)
            file = WaveSamples(file);
        if (hasStart)
            file.Skip(TakeLength(true));

        // A length of 0 is treated like a missing one: the rest of the file is used.
        if (const uint64_t length = NumberFollows() ? TakeLength(hasStart) : 0)
            layout_.Append(file, format_, WholeSectors(length));
        else
            layout_.AppendRest(file, format_);
    }

    // The first word is taken before the depth is tested, because the depth is still 0 until the
    // opening brace has been seen. A list that is never closed ends with the text.
    void SkipBraces() {
        ptrdiff_t depth = 0;
        do {
            const std::string_view word = words_.Take();
            depth += std::ranges::count(word, '{') - std::ranges::count(word, '}');
        } while (depth > 0 && !words_.AtEnd());
    }

    // Tells an optional number or time from the next keyword, as no keyword starts with a digit.
    // At the end of the text the word is empty and the answer is no.
    bool NumberFollows() const {
        const std::string_view word = words_.Peek();
        return !word.empty() && word[0] >= '0' && word[0] <= '9';
    }

    // In bytes, from a time or from a plain number of samples or bytes.
    uint64_t TakeLength(bool inSamples) {
        const std::string_view word = words_.Take();
        if (word.find(':') != word.npos)
            return uint64_t(ParseTime(word)) * format_.size;
        // For example, 588 samples are 588 * 4 = 2352 bytes, one audio sector.
        return uint64_t(ParseNumber(word)) * (inSamples ? kBytesPerSample : 1);
    }

    uint64_t WholeSectors(uint64_t bytes) const {
        if (bytes % format_.size != 0)
            throw BadImage("Lengths that end within a sector are not supported.");
        return bytes / format_.size;
    }

    std::filesystem::path sheet_;
    Words words_;
    DiscLayout layout_;
    // The initial value serves no statement, as those that use the format are refused until a
    // TRACK has set it.
    SectorFormat format_ = kAudioSectors;
    int32_t trackBegin_ = 0; // its gap included
};

} // namespace

DiscLayout ReadTocFile(const std::filesystem::path& path) {
    // The words are views into the text returned by ReadSheetText. That temporary lives until the
    // end of this full expression, and so through Read; a reader kept in a variable would need the
    // text kept as well.
    return TocReader(path, ReadSheetText(path)).Read();
}
