#pragma once

// The commands that more than one road leads to: menus, drops, hotkeys and the command line.

#include "frontend/command_line.h"

#include <string>

void OpenRomDialog();

// Plays a movie read-only, after asking for a game if none is loaded.
void PlayRecentMovie(const std::string& path);

// Brings the memory tools up to date with the console.
void RefreshToolWindows();

void OpenDroppedFile(const std::string& path);

// Opens what the command line names, then auto-loads each kind of file that it does not.
void OpenStartupFiles(const CommandLine& line);
