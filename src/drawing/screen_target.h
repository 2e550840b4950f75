#pragma once

#include "drawing/draw_target.h"

// Two names for the one target that lies over the picture, so a script's font is the HUD's too.
// Until the first frame is presented it draws into a buffer of its own.
extern AggDrawTarget* const g_luaDrawTarget;
extern AggDrawTarget* const g_hudDrawTarget;

// Selects the font that messages, the HUD and scripts start with.
void InitDrawTargets();
