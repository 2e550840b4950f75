#pragma once

#include <cstdint>

struct StateBuffer;

// The CD-ROM unit's 4-bit ADPCM voice and its 64 KiB of RAM.

// Forgets everything of an earlier game.
void ADPCM_Init();
void ADPCM_Power();
// The section "APCM".
bool ADPCM_TransferState(StateBuffer& buffer, bool load);

// Advances by `clocks`, which end at `timestamp`.
void ADPCM_Run(int32_t clocks, int32_t timestamp);
// For how many clocks running the voice only makes sound and sets its two interrupt flags, and so
// can wait. With `irqWatched` the flags cannot wait.
int64_t ADPCM_ClocksToNextEvent(bool irqWatched);

// The registers, reached through the CD interface.
void ADPCM_WriteAddressLow(uint8_t value);
void ADPCM_WriteAddressHigh(uint8_t value);
// Gives the byte that the previous read fetched and, unless peeking, starts the next fetch.
uint8_t ADPCM_ReadData(bool peek);
void ADPCM_WriteData(uint8_t value);
uint8_t ADPCM_ReadStatus();
uint8_t ADPCM_ReadControl();
void ADPCM_WriteControl(uint8_t value);
void ADPCM_WriteRate(uint8_t value);
void ADPCM_StartFadeOut(int32_t milliseconds);
void ADPCM_CancelFade();
