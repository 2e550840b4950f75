#pragma once

#include <string_view>

enum class DroppedFile { McmMovie, Movie, State, Script, WatchList, Game, Ignored };

// By the name's ending, case-sensitively. What is nothing else is taken for a game.
DroppedFile ClassifyDroppedFile(std::string_view path);
