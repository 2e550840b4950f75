/*
 * Runs the bare frame and owns the buffers it writes into. InitEmulatorCore must come first, as it
 * sets the active system that RunConsoleFrame calls. In each frame the pads are polled, the movie
 * hook runs, the console emulates, and the lag count follows.
 */
#include "app/frame.h"

#include "app/movie_engine.h"
#include "kelmaron/file_names.h"
#include "kelmaron/messages.h"
#include "pce/joyport.h"
#include "pce/system.h"

uint32_t VideoBuffers[kSurfaceWidth * kSurfaceHeight];
ScreenRect LineRectBuffers[kSurfaceHeight];
int16_t* SoundSamples = nullptr;
int32_t SoundSampleCount = 0;

FrameRequest g_frameRequest{
    .pixels = VideoBuffers,
    .lineRects = LineRectBuffers,
    .skip = false,
    .soundBuf = &SoundSamples,
    .soundBufSize = &SoundSampleCount,
};

std::function<void()> g_pollPads = [] { g_app.portBytes = {}; };

namespace {

std::optional<std::string> ActiveMovieName() {
    if (!g_app.movieStateNames || g_movieMode == MovieMode::Inactive)
        return std::nullopt;
    return g_app.movieBaseName;
}

void SetupInputPorts() {
    // The console gets the address of each port's byte, so later polls reach it without binding
    // again.
    for (int port = 0; port < kPortCount; ++port)
        PCE_BindPort(port, "gamepad", &g_app.portBytes[port]);
    // BeginFrame assumes lag, and the first joypad read in the frame disproves it.
    g_onJoyportRead = [] { g_app.lagged = false; };
}

} // namespace

void InitEmulatorCore() {
    KLRN_Log("initialize\n");
    ActiveSystem = &PCESystem;
    ActiveSystem->SetPixelFormat(PixelShifts.red, PixelShifts.green, PixelShifts.blue);
    SetupInputPorts();
    SoundRate = 44100;
    ActiveSystem->Sound(SoundRate);
    SoundVolume = 100;
    ActiveSystem->SetSoundVolume(SoundVolume);
    g_activeMovieName = ActiveMovieName;
}

void BeginFrame(bool skipPicture) {
    g_app.lagged = true;
    g_pollPads();
    LineRectBuffers[0].w = -1;
    g_frameRequest.skip = skipPicture;
}

void RunConsoleFrame() {
    // Comes after the polling and before the console, so the movie engine meets the frame's pads
    // before the game can read them.
    MovieFrameHook();
    ActiveSystem->Emulate(g_frameRequest);
}

void CountLag() {
    if (g_app.lagged)
        CountUp(g_app.lagCounter);
}

void FrameAdvanceFromScript() {
    if (!g_app.gameLoaded)
        return;
    BeginFrame(false);
    RunConsoleFrame();
    CountLag();
}

// Bit 0 comes first and a released button leaves one space: 0x81 gives "I ", six spaces and "L".
// The ports follow one another without a separator.
void FormatInputDisplay(const PortBytes& portBytes) {
    constexpr const char* kLabels[] = {"I ", "II ", "S", "Run ", "U", "R", "D", "L"};
    g_app.inputDisplayText.clear();
    for (const uint8_t buttons : portBytes)
        for (int bit = 0; bit < 8; ++bit)
            g_app.inputDisplayText += buttons >> bit & 1 ? kLabels[bit] : " ";
}
