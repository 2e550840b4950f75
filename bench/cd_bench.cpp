/*
 * Times one scene three ways: as a plain cartridge, with the CD unit idle, and with CD-DA and
 * ADPCM both under way.
 */
#include "bench.h"
#include "support/cd_console.h"

#include <cstdio>

BENCH(CdUnit) {
    constexpr int kFrames = 300;
    CdConsole console;
    const auto frame = [&] { console.RunFrames(); };

    console.Open(CartridgePath("heavy"));
    const double withoutUnit = SecondsPerCall(kFrames, frame);
    // The bare scene is already measured, so the same console can be booted again with the unit.
    console.Boot("heavy");
    const double idle = SecondsPerCall(kFrames, frame);
    ReportFrameRate("heavy scene, no CD unit", withoutUnit);
    ReportFrameRate("heavy scene, idle CD unit", idle);
    // With 2.0 ms bare and 2.1 ms idle this prints 5.0 %.
    std::printf("an idle CD unit costs %.1f %%\n", (idle / withoutUnit - 1) * 100);

    console.LoadAdpcm(TestDisc::kData, 32);
    console.Out(CdConsole::AdpcmRate, 15);
    console.CommandAdpcm(0xFFFF, 0);
    console.PlayAudio(TestDisc::kTone, TestDisc::kEnd, 1);
    console.EndFrame();
    ReportFrameRate("heavy scene, CD-DA and ADPCM", SecondsPerCall(kFrames, [&] {
                        CdUnit_Write(CdConsole::AdpcmControl, 0x70); // It never runs out.
                        frame();
                    }));
}
