#pragma once

#include "kelmaron/system.h"

// The console as a whole.
extern KLRNSystem PCESystem;

LoadResult PCE_LoadFile(const std::string& path, const GameFile& file);
// The disc image must be open.
bool PCE_LoadDisc();
void PCE_UnloadGame();

void PCE_RunFrame(FrameRequest& request);
// Between frames only. Every section is tried, even after one has failed.
bool PCE_TransferState(StateBuffer& buffer, bool load);

// The power switch. Save RAM and some latches keep their contents. Like PCE_ColdStart, it does
// nothing while no game is loaded.
void PCE_PowerOn();

// For the start of a movie, which must not depend on what ran before: gives the machine of a
// freshly loaded game that has no save file. The player's save RAM is written first, and from here
// on that RAM never replaces an existing save file.
void PCE_ColdStart();
