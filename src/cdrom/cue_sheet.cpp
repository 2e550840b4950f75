/*
 * Turns the text of a cue sheet into a DiscLayout. ReadCueSheet hands the lines in order to a
 * CueReader, which remembers the current file, track and pending gaps between them. Sectors are
 * laid out late: an INDEX adds those before it, and a new FILE or the end of the sheet adds the
 * rest of the file. Finish therefore has to be called after the last line, and only once, as it
 * moves the layout out.
 */
#include "cdrom/track_files.h"
#include "kelmaron/format.h"
#include "kelmaron/paths.h"

#include <sstream>
#include <utility>

namespace {

SectorFormat FormatNamed(std::string_view mode) {
    constexpr std::pair<std::string_view, SectorFormat> kModes[] = {
        {"AUDIO", kAudioSectors},
        {"MODE1/2352", kRawMode1Sectors},
        {"MODE1/2048", kBareMode1Sectors},
        {"MODE2/2352", kRawMode2Sectors},
    };
    for (const auto& [name, format] : kModes)
        if (EqualsNoCase(mode, name))
            return format;
    throw BadImage("Tracks of the mode \"" + std::string(mode) + "\" are not supported.");
}

// An INDEX is a place in the current file. Each one lays out the sectors up to it, which still
// belong to the track of the INDEX before.
class CueReader {
public:
    explicit CueReader(const std::filesystem::path& sheet) : sheet_(sheet) {}

    void ReadLine(Words words) {
        if (words.TakeIf("FILE"))
            OnFile(words);
        else if (words.TakeIf("TRACK"))
            OnTrack(words);
        else if (words.TakeIf("INDEX"))
            OnIndex(words);
        else if (words.TakeIf("PREGAP"))
            gapBefore_ += ParseTime(words.Take());
        else if (words.TakeIf("POSTGAP"))
            gapAfter_ += ParseTime(words.Take());
        // The other commands carry titles, flags and remarks.
    }

    // The order matters: EndTrack turns a last POSTGAP into a pending gap, EndFile lays out the
    // remaining sectors, and the gap follows them. Only then is the total known from which the
    // last track gets its length.
    DiscLayout Finish() {
        EndTrack();
        EndFile();
        layout_.AppendGap(gapBefore_);
        layout_.Finish();
        return std::move(layout_);
    }

private:
    void OnFile(Words& words) {
        // Must run before file_ is replaced, or the rest of the previous file would be lost.
        EndFile();
        // Some writers leave a name with blanks unquoted.
        std::string name(words.Take());
        std::string_view type = words.Take();
        // The last word is the type, and those before it join the name. My Game.bin BINARY starts
        // as name "My" and type "Game.bin", and ends as "My Game.bin" and "BINARY".
        for (; !words.AtEnd(); type = words.Take())
            name += " " + std::string(type);

        file_ = FindTrackFile(sheet_, name);
        file_.bigEndian = EqualsNoCase(type, "MOTOROLA");
        if (EqualsNoCase(type, "WAVE"))
            file_ = WaveSamples(file_);
        else if (!file_.bigEndian && !EqualsNoCase(type, "BINARY"))
            throw BadImage("Files of the type \"" + std::string(type) + "\" are not supported.");
        position_ = 0;
    }

    void OnTrack(Words& words) {
        // Checks the previous track, so it must run while trackNumber_ still holds that number.
        EndTrack();
        const uint32_t number = ParseNumber(words.Take());
        if (number < 1 || number > 99 || (trackNumber_ != 0 && number != trackNumber_ + 1))
            throw BadImage("The tracks are not numbered in order from 1 to 99.");
        // Only the first TRACK sets the disc's first number, which need not be 1.
        if (std::exchange(trackNumber_, number) == 0)
            layout_.firstTrack = int(number);
        trackFormat_ = FormatNamed(words.Take());
    }

    void OnIndex(Words& words) {
        const uint32_t index = ParseNumber(words.Take());
        const uint32_t position = ParseTime(words.Take());
        if (file_.path.empty() || trackNumber_ == 0)
            throw BadImage("An INDEX needs a FILE and a TRACK before it.");
        // Equal positions are allowed and add no sectors. Once INDEX 01 has started the track,
        // neither a second one nor an INDEX 00 may follow.
        if (position < position_ || (index <= 1 && TrackHasStarted()))
            throw BadImage("The indices are out of order.");

        // Suppose track 1 starts at 00:00:00, and track 2 has INDEX 00 at 04:00:00 and INDEX 01 at
        // 04:02:00. INDEX 00 adds 18000 sectors in track 1's format, INDEX 01 adds 150 in track
        // 2's, and track 2 starts at 18150.
        layout_.Append(file_, fileFormat_.value_or(trackFormat_), position - position_);
        position_ = position;
        fileFormat_ = trackFormat_;
        // The gap lies after the file's earlier sectors and before the track's start. It is
        // cleared at once, so later indices of the track do not repeat it.
        layout_.AppendGap(std::exchange(gapBefore_, 0));
        if (index == 1)
            layout_.StartTrack(trackFormat_.type, layout_.totalSectors);
    }

    bool TrackHasStarted() const {
        // The left side is the number of the next track to start. With tracks 1 and 2 started it
        // is 3, so track 2 has started and track 3 has not.
        return layout_.firstTrack + layout_.tracks.size() > trackNumber_;
    }

    void EndTrack() {
        if (!TrackHasStarted())
            throw BadImage(Format("Track %u has no INDEX 01.", trackNumber_));
        // A POSTGAP is held over until the next track's first INDEX, or until Finish.
        gapBefore_ += std::exchange(gapAfter_, 0);
    }

    void EndFile() {
        if (!file_.path.empty())
            layout_.AppendRest(file_, fileFormat_.value_or(trackFormat_));
        // Without this, sectors before the first INDEX of the next file would be read in the
        // format of the last track in this one.
        fileFormat_.reset();
    }

    std::filesystem::path sheet_;
    DiscLayout layout_;

    FileRange file_;
    uint32_t position_ = 0;                  // of the file's latest INDEX, in sectors
    std::optional<SectorFormat> fileFormat_; // of the sectors from there on

    uint32_t trackNumber_ = 0;
    SectorFormat trackFormat_ = kAudioSectors;
    uint64_t gapBefore_ = 0, gapAfter_ = 0; // sectors that no file holds
};

} // namespace

DiscLayout ReadCueSheet(const std::filesystem::path& path) {
    CueReader reader(path);
    std::istringstream text(ReadSheetText(path));
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        try {
            reader.ReadLine(Words(line));
        } catch (const BadImage& reason) {
            // Adds the line number to errors found while reading a line; those from Finish concern
            // the whole sheet and go out without one.
            throw BadImage(Format("Line %d of the cue sheet: %s", number, reason.what()));
        }
    }
    return reader.Finish();
}
