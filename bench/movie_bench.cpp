/*
 * Measures saving, loading and opening with an hour of movie behind them, then the cost of a frame
 * while each AVI codec records it.
 */
#include "bench.h"
#include "frontend/avi.h"
#include "frontend/frame_step.h"
#include "support/running_game.h"

#include <random>

// Each of these should take under 50 ms.
BENCH(HourLongMovie) {
    for (const int ports : {1, kPortCount}) {
        RunningGame game("demo");
        const std::string path = game.Path("hour.mc2");
        StartMovieRecording(path, "", ports);
        // Seeded by default, so every run records the same input.
        std::mt19937 random;
        // 60 frames × 60 seconds × 60 minutes. Just the movie hook runs here, with no console
        // frame, so the loop ends because the hook moves the frame count on.
        while (EmuFrameCount < 216000) {
            std::ranges::generate(g_app.portBytes, [&] { return uint8_t(random()); });
            MovieFrameHook();
        }

        const std::string movie = "one-hour movie of " + std::to_string(ports) + " pad(s): ";
        ReportTime(movie + "save", SecondsPerCall(2, [] { State_SaveSlot(); }));
        ReportTime(movie + "read+write load", SecondsPerCall(2, [] { State_LoadSlot(); }));
        ReportTime(movie + "open", SecondsPerCall(2, [&] { StartMoviePlayback(path, true); }));
    }
}

// Uncompressed and Ut Video should reach five times real time.
BENCH(AviCapture) {
    const std::pair<AviCodec, std::string> codecs[] = {{AviCodec::Uncompressed, "uncompressed"},
                                                       {AviCodec::UtVideo, "Ut Video"},
                                                       {AviCodec::Ffv1, "FFV1"},
                                                       {AviCodec::Zmbv, "ZMBV"}};
    for (const auto& [codec, name] : codecs) {
        RunningGame game("demo");
        game.Play(10);
        AviBegin(game.Path("demo.avi"), codec);
        // The timing covers frames alone; what AviBegin and AviEnd do falls outside it.
        ReportFrameRate("AVI capture, " + name, SecondsPerCall(120, EmulateFrame));
        AviEnd();
    }
}
