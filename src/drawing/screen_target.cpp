/*
 * Defines the one static draw target that both global pointers share, and gives it a start buffer
 * and a first font.
 */
#include "drawing/screen_target.h"

#include "drawing/agg2d.h"

namespace {

uint8_t g_startBuffer[AggDrawTargetImplementation::kBufferSize];
AggDrawTargetImplementation g_screenDrawTarget(g_startBuffer);

} // namespace

AggDrawTarget* const g_luaDrawTarget = &g_screenDrawTarget;
AggDrawTarget* const g_hudDrawTarget = &g_screenDrawTarget;

void InitDrawTargets() {
    g_hudDrawTarget->setFont("verdana18_bold");
}
