/*
 * Turns the visible part of the active system's surface into a PNG file. KLRN_SaveSnapshot takes a
 * number from the counter file, then PNGWrite lays the pixels out in rows, deflates them with zlib
 * and frames them as chunks. The user is told of success and failure alike.
 */
#include "kelmaron/snapshot.h"

#include "kelmaron/file_names.h"
#include "kelmaron/files.h"
#include "kelmaron/messages.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

void AppendBe32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void AppendChunk(Bytes& png, std::string_view type, const Bytes& data) {
    AppendBe32(png, uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here.
    const size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    AppendBe32(png, uint32_t(crc32_z(0, &png[start], png.size() - start)));
}

Bytes UnfilteredRows(const uint32_t* pixels, const ScreenRect& rect, int32_t pitch) {
    constexpr uint8_t kNoFilter = 0;
    Bytes rows;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        rows.push_back(kNoFilter);
        // pitch counts bytes but the pointer steps by 4-byte pixels: 4096 / 4 moves 1024 pixels,
        // one line down. A row 320 pixels wide yields 1 + 320 * 3 = 961 bytes.
        for (const uint32_t pixel : std::span(pixels + y * (pitch / 4) + rect.x, rect.w))
            for (const int shift : {PixelShifts.red, PixelShifts.green, PixelShifts.blue})
                rows.push_back(uint8_t(pixel >> shift));
    }
    return rows;
}

// Advances the game's counter file and gives the number that it held.
std::optional<int> TakeSnapshotNumber() {
    const std::string path = KLRN_BuildFileName(FileKind::SnapshotCounter, 0);
    const std::string text(AsText(KLRN_ReadFile(path).value_or(Bytes())));
    // A counter that is missing or no number counts as 0. The upper bound leaves room for number +
    // 1 in an int.
    const int number =
        int(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT_MIN, INT_MAX - 1));
    // The counter moves on before the picture is written, so a failed picture skips a number and
    // the next one does not reuse it.
    if (!KLRN_WriteFile(path, std::to_string(number + 1) + '\n'))
        return std::nullopt;
    return number;
}

} // namespace

bool PNGWrite(const std::string& path, const uint32_t* pixels, const ScreenRect& rect,
              int32_t pitch) {
    const Bytes rows = UnfilteredRows(pixels, rect, pitch);
    uLongf packedSize = compressBound(rows.size());
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, rows.data(), rows.size()) != Z_OK)
        return false;
    // compress has set packedSize to the bytes really used, at most what compressBound allowed
    // for.
    packed.resize(packedSize);

    Bytes header;
    AppendBe32(header, rect.w);
    AppendBe32(header, rect.h);
    for (const uint8_t field : {8, 2, 0, 0, 0}) // 8-bit RGB, deflated, plain filters, no interlace
        header.push_back(field);

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return KLRN_WriteFile(path, png);
}

void KLRN_SaveSnapshot() {
    // Without a system or a surface the counter is not advanced.
    const auto number = ActiveSystem && ActiveSystem->fb ? TakeSnapshotNumber() : std::nullopt;
    if (number && PNGWrite(KLRN_BuildFileName(FileKind::Snapshot, *number, "png"), ActiveSystem->fb,
                           ActiveSystem->visibleRect, ActiveSystem->pitch))
        KLRN_ShowMessage("Screen snapshot %d saved.", *number);
    else
        KLRN_ShowMessage("Error saving screen snapshot.");
}
