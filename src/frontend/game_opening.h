#pragma once

// Opening a game for the user: the load itself and the bookkeeping around it.

#include <functional>
#include <string>

struct GameOpeningBindings {
    std::function<void(const std::string&)> showError = [](const std::string&) {};
    // After every attempt that closed the previous game: the title and the tools follow.
    std::function<void()> gameChanged = [] {};
};

extern GameOpeningBindings g_gameOpening;

// Ends the movie, replaces the running game and starts the new one with its counters at zero.
// A failure leaves no game loaded and shows its reason.
void OpenRomFile(const std::string& path);

// The same for a file from the chooser, but a disc image is turned away, and the running game
// left alone, while no system card is set.
void OpenChosenRom(const std::string& path);

// Ends the movie and closes the game, which writes its save file.
void CloseGame();

// The loaded game's file name without folder and extension; "" with no game.
std::string GetRomName();

std::string WindowTitle();
