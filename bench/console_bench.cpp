#include "bench.h"

#include "support/console.h"

namespace {

void MeasureScene(const std::string& scene) {
    Console console;
    console.Open(CartridgePath(scene));
    console.RunFrames(60);
    ReportFrameRate("drawn", SecondsPerCall(300, [&] { console.RunFrames(); }));
    ReportFrameRate("skipped", SecondsPerCall(300, [&] { console.RunFrames(1, true); }));

    StateBuffer state;
    ReportTime("save a state", SecondsPerCall(100, [&] {
                   state = {};
                   PCESystem.TransferState(state, false);
               }));
    ReportTime("load a state", SecondsPerCall(100, [&] { PCESystem.TransferState(state, true); }));
}

} // namespace

BENCH(SceneDemo) {
    MeasureScene("demo");
}

BENCH(SceneHeavy) {
    MeasureScene("heavy");
}

BENCH(SceneSuperGrafx) {
    MeasureScene("heavy_sgx");
}

// For counting instructions, which a busy machine does not disturb: divide by 1,000 the total of
// valgrind --tool=callgrind --toggle-collect='PCE_RunFrame*', run on vorbel_console_bench with
// this benchmark's name.
BENCH(ThousandHeavyFrames) {
    Console console;
    console.Open(CartridgePath("heavy"));
    ReportFrameRate("drawn", SecondsPerCall(200, [&] { console.RunFrames(); }));
}
