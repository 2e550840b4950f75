#pragma once

#include "kelmaron/system.h"

#include <string>

// Both close the loaded game first, and give ActiveSystem. After a failure that is null, no game is
// loaded, and KLRN_TakeLastError has the reason.
KLRNSystem* KLRN_OpenGame(const std::string& path);
KLRNSystem* KLRN_OpenDisc(const std::string& path);

// Closes the loaded game, if any, which writes its save file.
void KLRN_UnloadGame();
