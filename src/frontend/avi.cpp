#include "frontend/avi.h"

#include "app/vorbel.h"
#include "frontend/presenter.h"
#include "kelmaron/format.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"
#include "pce/system.h"

#include <filesystem>
#include <vector>

namespace {

constexpr int kFramesPerSizeCheck = 60;

// What all parts of one capture share.
struct Capture {
    std::string baseName; // absolute, since a script may change the folder between parts
    std::string extension;
    AviCodec codec;
} g_capture;

// The numbers keep rising through all captures of a run.
int g_nextPartNumber = 2;

std::vector<uint32_t> g_pixels;

void ShowFailure(const char* what) {
    KLRN_ShowMessage("%s %s", what, KLRN_TakeLastError().c_str());
}

// A part's frames last as long as the last one made, which the console knows even without a game.
bool OpenPart(const std::string& suffix) {
    auto writer =
        std::make_unique<AviWriter>(g_app.frameWidth, g_app.frameHeight, PCESystem.frameTime);
    if (!writer->Open(g_capture.baseName + suffix + g_capture.extension, g_capture.codec))
        return false;
    g_pixels.assign(size_t(writer->Width()) * writer->Height(), 0);
    g_aviWriter = std::move(writer);
    return true;
}

bool ClosePart() {
    const std::unique_ptr<AviWriter> writer = std::move(g_aviWriter);
    return writer->Close();
}

void Abandon() {
    ClosePart();
    ShowFailure("AVI capture stopped.");
}

} // namespace

bool AviBegin(const std::string& path, AviCodec codec) {
    AviEnd();
    std::error_code ignored;
    const std::string absolutePath = std::filesystem::absolute(path, ignored).string();
    const std::string baseName = StripExtension(absolutePath);
    g_capture = {baseName, absolutePath.substr(baseName.size()), codec};
    if (OpenPart(""))
        return true;
    ShowFailure("AVI capture not started.");
    return false;
}

void AviEnd() {
    if (g_aviWriter && !ClosePart())
        ShowFailure("AVI file is incomplete.");
}

bool AviNextSegment() {
    if (!g_aviWriter)
        return false;
    if (ClosePart() && OpenPart(Format("_part%d", g_nextPartNumber++)))
        return true;
    ShowFailure("AVI capture stopped.");
    return false;
}

void AviSoundUpdate(const int16_t* samples, int32_t pairs) {
    if (g_aviWriter && !g_aviWriter->WriteSound({samples, size_t(pairs) * 2}))
        Abandon();
}

void AviVideoUpdate(const FrameRequest& frame) {
    if (!g_aviWriter)
        return;
    // The frame that changes the width is stretched into this part; presenting it starts the next.
    ScreenRect visible = ActiveSystem->visibleRect;
    visible.w = g_aviWriter->Width();
    visible.h = g_aviWriter->Height();
    ConvertFrame(frame, visible, g_pixels);

    if (!g_aviWriter->WritePicture(g_pixels))
        Abandon();
    else if (g_aviWriter->FramesWritten() % kFramesPerSizeCheck == 0 &&
             g_aviWriter->BytesWritten() > g_aviPartLimit)
        AviNextSegment();
    // A player times the sound by its samples and the picture by the declared rate, which must
    // therefore be the frames' own. A frame that also changes the width starts just one part, when
    // it is presented.
    else if (PCESystem.frameTime != g_aviWriter->FrameTime() &&
             ActiveSystem->visibleRect.w == g_aviWriter->Width())
        AviNextSegment();
}
