#pragma once

#include "app/vorbel.h"
#include "kelmaron/system.h"

#include <cstdint>
#include <functional>

// The bare frame: pads, movie, console, lag count. Everything that decides a replay is here.

// The frame surface, and where each of its lines begins and ends.
extern uint32_t VideoBuffers[kSurfaceWidth * kSurfaceHeight];
extern ScreenRect LineRectBuffers[kSurfaceHeight];

// The last frame's sound: so many pairs of left and right samples.
extern int16_t* SoundSamples;
extern int32_t SoundSampleCount;

extern FrameRequest g_frameRequest;

// Fills g_app.portBytes with the live input. By default no button is pressed.
extern std::function<void()> g_pollPads;

// Makes the console the active system and connects it to g_app and the movie engine.
void InitEmulatorCore();

// A frame is these three in turn. The full frame step runs its consumers between them.
void BeginFrame(bool skipPicture);
void RunConsoleFrame();
void CountLag();

// One bare frame, paused or not. Nothing happens without a game.
void FrameAdvanceFromScript();

// Sets g_app.inputDisplayText.
void FormatInputDisplay(const PortBytes& portBytes);
