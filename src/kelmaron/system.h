#pragma once

#include "kelmaron/md5.h"

#include <cstdint>
#include <string>

struct GameFile;
struct StateBuffer;

// The frame surface, in 32-bit pixels.
inline constexpr int kSurfaceWidth = 1024;
inline constexpr int kSurfaceHeight = 256;

// Where each component lies in a pixel of the surface. The core keeps flags in the fourth byte.
struct PixelLayout {
    int red, green, blue, alpha;
};
inline constexpr PixelLayout PixelShifts{0, 8, 16, 24};

inline int32_t SoundRate = 0;     // Hz; 0 turns the sound off
inline int32_t SoundVolume = 100; // percent

struct ScreenRect {
    int32_t x, y, w, h;
};

// An exact number of seconds, in lowest terms.
struct Fraction {
    int32_t numerator, denominator;
    bool operator==(const Fraction&) const = default;
};

// What the front end hands the core for one frame.
struct FrameRequest {
    uint32_t* pixels;
    // One for each line of the surface. A width of -1 in the first means that none was filled in.
    ScreenRect* lineRects;
    bool skip;             // no picture is wanted
    int16_t** soundBuf;    // receives the frame's samples, left and right interleaved
    int32_t* soundBufSize; // receives the number of pairs
};

enum class LoadResult { WrongSystem = -1, Failed = 0, Loaded = 1 };

// An emulated system: its operations and the facts of its picture and its loaded game.
struct KLRNSystem {
    const char* systemId;

    LoadResult (*Load)(const std::string& path, const GameFile& file);
    bool (*LoadDisc)();
    void (*UnloadGame)();
    bool (*TransferState)(StateBuffer& buffer, bool load);
    void (*Emulate)(FrameRequest& request);
    void (*SetPixelFormat)(int redShift, int greenShift, int blueShift);
    void (*SetSoundVolume)(uint32_t percent);
    void (*Sound)(int32_t rate);

    uint32_t* fb = nullptr; // the surface of the last frame
    int32_t previewWidth = 256;
    int32_t pitch = kSurfaceWidth * 4; // bytes
    ScreenRect visibleRect{0, 4, 320, 232};
    Fraction frameTime{}; // seconds that the last frame made lasted
    std::string name;
    Md5Digest md5{};
};

// Null after a game was closed or failed to load.
inline KLRNSystem* ActiveSystem = nullptr;
