#include "app/state_slots.h"

#include "app/movie_engine.h"
#include "app/vorbel.h"
#include "kelmaron/file_names.h"
#include "kelmaron/files.h"
#include "kelmaron/messages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::string_view kMagic = "KELMARONSVES";

// The header's numbers, by offset.
namespace Header {
enum : size_t {
    FrameCount = 12,
    LagCounter = 16,
    Length = 20,
    PreviewWidth = 24,
    PreviewHeight = 28,
    Size = 32,
};
}

// The preview is no picture of its stated size, but a raw piece of the surface: this many bytes for
// each stated pixel, which happens to cover the visible lines.
constexpr uint64_t kPreviewBytesPerPixel = 17;

enum class LoadOutcome { Loaded, Missing, Failed };

bool HasGame() {
    return ActiveSystem && g_app.gameLoaded;
}

std::string SlotPath() {
    return KLRN_BuildFileName(FileKind::State, CurrentStateSlot);
}

// The machine and its counters at one moment, put back unless what happened since is kept.
class Checkpoint {
public:
    Checkpoint() { ActiveSystem->TransferState(machine_, false); }
    Checkpoint(const Checkpoint&) = delete;
    ~Checkpoint() {
        if (kept_)
            return;
        machine_.loc = 0;
        ActiveSystem->TransferState(machine_, true);
        EmuFrameCount = frameCount_;
        g_app.lagCounter = lagCounter_;
    }

    void KeepChanges() { kept_ = true; }

private:
    StateBuffer machine_;
    int32_t frameCount_ = EmuFrameCount;
    int32_t lagCounter_ = g_app.lagCounter;
    bool kept_ = false;
};

// A state file, positioned at its first section. Bytes past the header's length are ignored.
std::optional<StateBuffer> ReadStateFile(const std::string& path) {
    const std::optional<Bytes> header = KLRN_ReadUnpacked(path, Header::Size);
    if (!header || header->size() < Header::Size)
        return std::nullopt;
    const uint32_t length = ReadLe32(&(*header)[Header::Length]);
    if (length < Header::Size)
        return std::nullopt;
    std::optional<Bytes> file = KLRN_ReadUnpacked(path, length);
    if (!file || file->size() < length)
        return std::nullopt;

    const uint64_t rest = length - Header::Size;
    const uint64_t pixels = uint64_t(ReadLe32(&(*file)[Header::PreviewWidth])) *
                            ReadLe32(&(*file)[Header::PreviewHeight]);
    const uint64_t previewSize = std::min(std::min(pixels, rest) * kPreviewBytesPerPixel, rest);
    return StateBuffer{std::move(*file), Header::Size + previewSize};
}

void ShowPreview(ByteView preview) {
    std::memcpy(VideoBuffers, preview.data(), std::min(preview.size(), sizeof VideoBuffers));
    g_frameRequest.skip = false; // there is a picture now, even if the last frame drew none
}

LoadOutcome LoadState(const std::string& path) {
    if (!FileExists(path))
        return LoadOutcome::Missing;
    std::optional<StateBuffer> state = ReadStateFile(path);
    if (!state)
        return LoadOutcome::Failed;
    const ByteView preview = ByteView(state->data).first(state->loc).subspan(Header::Size);

    Checkpoint before;
    if (!ActiveSystem->TransferState(*state, true))
        return LoadOutcome::Failed;
    EmuFrameCount = int32_t(ReadLe32(&state->data[Header::FrameCount]));
    g_app.lagCounter = int32_t(ReadLe32(&state->data[Header::LagCounter]));
    // The movie comes last, for a rewritten file is the one thing that cannot be taken back.
    if (!LoadStateMovie(path))
        return LoadOutcome::Failed;
    before.KeepChanges();
    ShowPreview(preview);
    return LoadOutcome::Loaded;
}

// A state with another moment's companion would spoil a movie, so both are replaced or neither.
bool WriteStatePair(const std::string& path, ByteView state) {
    const std::string companionPath = MovieStateName(path);
    const std::optional<Bytes> oldCompanion = KLRN_ReadFile(companionPath);
    PendingFile file(path);
    if (!file.Write({state}) || !SaveStateMovie(path))
        return false;
    if (file.Commit())
        return true;

    std::error_code ignored;
    if (!oldCompanion || !KLRN_WriteFile(companionPath, *oldCompanion))
        std::filesystem::remove(companionPath, ignored);
    return false;
}

} // namespace

bool State_SaveToBuffer(StateBuffer& buffer, const uint32_t* preview) {
    if (!HasGame())
        return false;
    const uint32_t width = ActiveSystem->previewWidth;
    const uint32_t height = ActiveSystem->visibleRect.h;
    const size_t previewSize = kPreviewBytesPerPixel * width * height;

    Bytes& file = buffer.data;
    file.assign(Header::Size + previewSize, 0);
    std::ranges::copy(kMagic, file.begin());
    WriteLe32(&file[Header::FrameCount], EmuFrameCount);
    WriteLe32(&file[Header::LagCounter], g_app.lagCounter);
    WriteLe32(&file[Header::PreviewWidth], width);
    WriteLe32(&file[Header::PreviewHeight], height);
    std::memcpy(file.data() + Header::Size, preview, std::min(previewSize, sizeof VideoBuffers));

    if (!ActiveSystem->TransferState(buffer, false))
        return false;
    WriteLe32(&file[Header::Length], uint32_t(file.size()));
    return true;
}

bool State_SaveSlot(const uint32_t* preview) {
    const int slot = CurrentStateSlot;
    StateBuffer state;
    if (!State_SaveToBuffer(state, preview) || !WriteStatePair(SlotPath(), state.data)) {
        KLRN_ShowMessage("State %d save error.", slot);
        return false;
    }
    StateSlotUsed.at(slot) = true;
    KLRN_ShowMessage("State %d saved.", slot);
    return true;
}

bool State_LoadSlot() {
    const int slot = CurrentStateSlot;
    const LoadOutcome outcome = HasGame() ? LoadState(SlotPath()) : LoadOutcome::Failed;
    if (HasGame())
        StateSlotUsed.at(slot) = outcome != LoadOutcome::Missing;
    switch (outcome) {
    case LoadOutcome::Loaded: KLRN_ShowMessage("State %d loaded.", slot); break;
    case LoadOutcome::Missing: KLRN_ShowMessage("State %d load error.", slot); break;
    case LoadOutcome::Failed: KLRN_ShowMessage("State %d read error!", slot); break;
    }
    return outcome == LoadOutcome::Loaded;
}

bool State_LoadSlot(const std::string& path) {
    const LoadOutcome outcome = HasGame() ? LoadState(path) : LoadOutcome::Failed;
    if (outcome == LoadOutcome::Failed)
        KLRN_ShowMessage("State %d read error!", CurrentStateSlot);
    return outcome == LoadOutcome::Loaded;
}
