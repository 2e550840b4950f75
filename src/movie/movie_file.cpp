/*
 * Reads and writes movies in their text and binary forms and maps pad bits between movie and
 * console. Loading checks the signature, then MovieReader eats the data from the front, where the
 * header lines met so far decide how wide a frame is and whether it is text or raw bytes. Writing
 * puts out the header, makes room for the frames in one go and lets the Put functions fill it.
 * Both directions share the button table and the frame sizes, so a change to either must suit
 * reader and writer alike.
 */
#include "movie/movie_file.h"

#include "kelmaron/files.h"
#include "kelmaron/format.h"
#include "kelmaron/messages.h"
#include "movie/value_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

struct Button {
    char letter;
    uint8_t movieBit;
    uint8_t portBit;
};

// In the order of a text frame.
constexpr Button kButtons[] = {
    {'U', 0x80, 0x10}, {'D', 0x40, 0x40}, {'L', 0x20, 0x80}, {'R', 0x10, 0x20},
    {'1', 0x08, 0x01}, {'2', 0x04, 0x02}, {'N', 0x02, 0x08}, {'S', 0x01, 0x04},
};

// Every rerecord writes the whole movie again, so each pad word's letters are ready made.
constexpr auto kPadTexts = [] {
    // Letter i belongs to kButtons[i], so the word 0x81 gives "U......S".
    std::array<std::array<char, std::size(kButtons)>, 256> texts{};
    for (size_t word = 0; word < texts.size(); ++word)
        for (size_t i = 0; i < std::size(kButtons); ++i)
            texts[word][i] = word & kButtons[i].movieBit ? kButtons[i].letter : '.';
    return texts;
}();

constexpr std::string_view kSignature = "version 1";
constexpr char kBar = '|';

// A bar, one command digit and a bar, then eight letters and a bar for each port, then CR LF: 14
// bytes for one port, 50 for five. PutTextFrame must write exactly as many.
constexpr size_t TextFrameSize(int ports) {
    return 3 + 9 * ports + 2;
}
// The command byte and two bytes for each port.
constexpr size_t BinaryFrameSize(int ports) {
    return 1 + 2 * ports;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The reader forgives almost anything, since movies are edited by hand.
class MovieReader {
public:
    MovieReader(MovieFile& movie, std::string_view text) : movie_(movie), rest_(text) {}

    bool Read() {
        while (true) {
            // Tested on each pass, even at the end of the data, because a "ports" line can come
            // anywhere. The frame readers index pad[] and divide by the frame size on the strength
            // of it.
            if (movie_.ports < 1 || movie_.ports > kMaxMoviePorts) {
                KLRN_ReportError("The movie is for %d pads, not 1 to %d.", movie_.ports,
                                 kMaxMoviePorts);
                return false;
            }
            // What is left starts with neither a blank nor a line end, so each branch below takes
            // at least one character and the loop ends.
            TakeWhile([](char c) { return IsBlank(c) || IsLineEnd(c); });
            if (rest_.empty())
                return true;
            if (rest_.front() != kBar)
                ReadHeaderLine();
            else if (movie_.binary)
                ReadRawFrames();
            else
                ReadTextFrame();
        }
    }

private:
    // Both give less at the end of the data.
    std::string_view Take(size_t count) {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }
    template <typename Test>
    std::string_view TakeWhile(Test test) {
        return Take(std::find_if_not(rest_.begin(), rest_.end(), test) - rest_.begin());
    }

    void ReadHeaderLine() {
        // Once a movie is known to be binary, a bar begins its frames even in the middle of a line.
        const auto inLine = [&](char c) { return !IsLineEnd(c) && !(movie_.binary && c == kBar); };
        const auto key = TakeWhile([&](char c) { return inLine(c) && !IsBlank(c); });
        TakeWhile(IsBlank);
        const auto value = TakeWhile(inLine);
        // At the end of the data a line counts if it has a value, so a final "ports 2" needs no
        // line end but a lone "ports" is dropped. A line that stops at a bar is dropped as well.
        if (rest_.empty() ? !value.empty() : IsLineEnd(rest_.front()))
            SetHeaderValue(key, value);
    }

    void SetHeaderValue(std::string_view key, std::string_view value) {
        if (key == "PCECD")
            movie_.PCECD = LeadingInteger(value);
        else if (key == "version")
            movie_.version = LeadingInteger(value);
        else if (key == "emuVersion")
            movie_.emuVersion = LeadingInteger(value);
        else if (key == "rerecordCount")
            movie_.rerecordCount = LeadingInteger(value);
        else if (key == "romFilename")
            movie_.romFilename = value;
        else if (key == "ports")
            movie_.ports = LeadingInteger(value);
        else if (key == "comment")
            movie_.comments.emplace_back(value);
        else if (key == "binary")
            movie_.binary = LeadingInteger(value) != 0;
        else if (key == "savestate")
            SetEmbeddedState(value);
    }

    void SetEmbeddedState(std::string_view value) {
        // The kind that does not fit gives -1, so the larger length is that of the right kind. A
        // plain number gives -1 twice and leaves the state as it was.
        const int64_t size = std::max(Base64TextByteLength(value), HexTextByteLength(value));
        if (size < 1)
            return;
        // TextToValue fills no more than the room it is given, so the size must be set first.
        movie_.savestate.assign(size, 0);
        TextToValue(value, movie_.savestate);
    }

    uint8_t ReadDecimal() {
        // This also passes over the bar that begins the frame.
        TakeWhile([](char c) { return !IsDigit(c); });
        uint8_t value = 0;
        // The value wraps at eight bits: "260" becomes 4.
        for (const char digit : TakeWhile(IsDigit))
            value = uint8_t(value * 10 + (digit - '0'));
        return value;
    }

    // The place of a character decides the button, not its letter: "x......." presses U.
    // Characters missing at the end of the data count as released.
    uint16_t ReadPadText() {
        const std::string_view letters = Take(std::size(kButtons));
        uint16_t word = 0;
        for (size_t i = 0; i < letters.size(); ++i)
            word |= (letters[i] != '.' && letters[i] != ' ') * kButtons[i].movieBit;
        return word;
    }

    void ReadTextFrame() {
        // An estimate that saves regrowth: 1400 bytes left with one port reserve 100 frames.
        if (movie_.frames.empty())
            movie_.frames.reserve(rest_.size() / TextFrameSize(movie_.ports));
        MovieFrame& frame = movie_.frames.emplace_back();
        frame.commands = ReadDecimal();
        Take(1);
        for (int port = 0; port < movie_.ports; ++port) {
            frame.pad[port] = ReadPadText();
            Take(1);
        }
        // Takes the CR; Read skips the LF as blank space.
        Take(1);
    }

    // Takes the rest of the data as frames, so no header line can follow them. An incomplete last
    // frame is dropped: 10 bytes for one port give three frames.
    void ReadRawFrames() {
        Take(1);
        const size_t size = BinaryFrameSize(movie_.ports);
        movie_.frames.assign(rest_.size() / size, {});
        for (MovieFrame& frame : movie_.frames) {
            const ByteView record = AsBytes(Take(size));
            frame.commands = record[0];
            for (int port = 0; port < movie_.ports; ++port)
                frame.pad[port] = record[1 + 2 * port]; // the high byte holds no buttons
        }
        // Drops the incomplete frame too, so that Read finds nothing left and ends.
        rest_ = {};
    }

    MovieFile& movie_;
    std::string_view rest_;
};

// These two fill room that the caller has made, and give the end of what they wrote.
char* PutTextFrame(char* out, const MovieFrame& frame, int ports) {
    *out++ = kBar;
    *out++ = char('0' + frame.commands % 10);
    *out++ = kBar;
    for (int port = 0; port < ports; ++port) {
        // The mask keeps the index inside the table's 256 entries.
        const auto& letters = kPadTexts[frame.pad[port] & 0xFF];
        std::memcpy(out, letters.data(), letters.size());
        out += letters.size();
        *out++ = kBar;
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Writes BinaryFrameSize bytes. The high byte of each pad goes out as zero, and the reader skips
// it.
char* PutBinaryFrame(char* out, const MovieFrame& frame, int ports) {
    *out++ = char(frame.commands);
    for (int port = 0; port < ports; ++port) {
        *out++ = char(frame.pad[port]);
        *out++ = 0;
    }
    return out;
}

// The pointer holds until the string next changes its size.
char* Extend(std::string& text, size_t count) {
    text.resize(text.size() + count);
    return text.data() + text.size() - count;
}

} // namespace

// For example, 0x11 (U and 1) becomes 0x88.
uint16_t MovieWordFromPortByte(uint8_t portByte) {
    uint16_t word = 0;
    for (const Button& button : kButtons)
        if (portByte & button.portBit)
            word |= button.movieBit;
    return word;
}

// Bits above the low eight name no button and are lost.
uint8_t PortByteFromMovieWord(uint16_t word) {
    uint8_t portByte = 0;
    for (const Button& button : kButtons)
        if (word & button.movieBit)
            portByte |= button.portBit;
    return portByte;
}

void MovieFrame::WriteText(std::string& out, int ports) const {
    PutTextFrame(Extend(out, TextFrameSize(ports)), *this, ports);
}

std::string MovieFile::Write(MovieForm form, bool hasCdUnit) const {
    const bool asText = form == MovieForm::Text;
    std::string out;
    const auto line = [&](const std::string& text) { out += text + (asText ? "\r\n" : "\n"); };

    line(Format("version %d", version));
    line(Format("emuVersion %d", emuVersion));
    line(Format("rerecordCount %d", rerecordCount));
    // Must come before the frames, whose width the reader takes from it.
    line(Format("ports %d", ports));
    line(Format("PCECD %d", hasCdUnit));
    for (const std::string& comment : comments)
        line("comment " + comment);
    // Comes after the comments: once the reader knows the movie is binary, a bar inside a comment
    // would end that line. It must still precede the frames.
    if (!asText)
        line("binary 1");
    if (!savestate.empty())
        line("savestate " + ValueToText(savestate));

    // One bar opens the whole run of raw frames, while each text frame brings its own.
    if (!asText)
        out += kBar;
    // Nothing may resize the string from here on, or the pointer would dangle.
    char* at = Extend(out, frames.size() * (asText ? TextFrameSize : BinaryFrameSize)(ports));
    for (const MovieFrame& frame : frames)
        at = asText ? PutTextFrame(at, frame, ports) : PutBinaryFrame(at, frame, ports);
    return out;
}

bool LoadMovieFile(MovieFile& movie, ByteView data) {
    // The signature must be the very first bytes; a blank line before it is refused.
    if (!AsText(data).starts_with(kSignature)) {
        KLRN_ReportError("This is not a movie file.");
        return false;
    }
    // If the pad count is refused, the movie keeps what was read up to then.
    return MovieReader(movie, AsText(data)).Read();
}

bool LoadMovieFile(MovieFile& movie, const std::string& path) {
    const std::optional<Bytes> data = KLRN_ReadFile(path);
    if (!data) {
        KLRN_ReportError("Error opening \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return LoadMovieFile(movie, *data);
}

// Fractions are cut, not rounded: 3600 frames last 60.174 seconds and give "00:01:00.17". The
// hours start again from 0 after 59.
std::string MovieLengthText(size_t frames) {
    constexpr double kSecondsPerFrame = 0.016715111111111132;
    const double exact = double(frames) * kSecondsPerFrame;
    const int seconds = int(exact);
    return Format("%02d:%02d:%02d.%02d", seconds / 3600 % 60, seconds / 60 % 60, seconds % 60,
                  int(int64_t(exact * 100) % 100));
}
