#pragma once

#include "movie/movie_file.h"

#include <cstdint>
#include <optional>
#include <string>

enum class MovieMode : int32_t { Inactive = 1, Recording = 2, Playing = 4 };

inline MovieFile g_currentMovie;
inline MovieMode g_movieMode = MovieMode::Inactive;
inline bool g_movieReadOnly = true; // loading a state plays on instead of recording from there
inline int32_t g_rerecordCounter = 0;
inline std::string g_moviePath;   // absolute, as scripts change the folder; empty when unbound
inline bool g_movieFresh = false; // playback was started and no state has been loaded since
inline int32_t EmuFrameCount = 0; // frames run; during a movie, the index of its next frame
// Cleared while a script that has turned rerecord counting off loads a state: the movie is cut and
// recorded on as usual, and keeps its count.
inline bool g_countRerecords = true;

// Both start from a console that has just been given its game. A failure is shown to the user and
// changes nothing.
bool StartMoviePlayback(const std::string& path, bool readOnly);
bool StartMovieRecording(const std::string& path, const std::string& author, int ports);

// Plays the bound movie, as it is in memory, from its first frame and read-only.
void RestartMovie();

void StopRecording();
// Stops recording or playback and unbinds the file.
void StopCurrentMovie();

// The user's reset. While recording it becomes a command of the next frame, and happens then.
void ResetConsole();

// Once before each frame: records g_app.portBytes or plays into them, and counts the frame. While a
// movie runs, the pads beyond its own are released.
void MovieFrameHook();

// Converts an ".mcm" movie to a ".mc2" file beside it and gives that file's path. With `play` and a
// game loaded, plays it read-only. A failure is shown to the user.
std::optional<std::string> ConvertMcmToMc2(const std::string& mcmPath, bool play);

// Beside each save state lies a companion that holds the movie of that moment.
std::string MovieStateName(const std::string& statePath);
bool SaveStateMovie(const std::string& statePath);
// Takes the movie to EmuFrameCount, which the state has just set. False refuses the state: the
// user has been told why, and the movie is as it was.
bool LoadStateMovie(const std::string& statePath);
