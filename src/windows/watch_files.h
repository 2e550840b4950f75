#pragma once

// The watch list's file commands, with their questions and error boxes. Each gives false if it
// failed or the user turned back.

#include <string>

// Asks whether to save a modified list. True when it was saved or the user let it go.
bool OfferToSaveWatches();
// Offers to save a modified list first.
bool ClearWatches();
bool SaveWatches();
bool SaveWatchesAs();
bool LoadWatchFile(const std::string& path, bool clearFirst);
bool ChooseAndLoadWatchFile(bool clearFirst);
bool OpenRecentWatchFile(size_t index);
