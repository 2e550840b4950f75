#pragma once

#include <cstdint>
#include <span>

struct StateBuffer;

// Plays a HES file: a game's sound driver and music, with the address of its init routine.

// Maps its image over banks 0x00-0x87, fits the CD unit and sets the system's MD5. A refusal is
// reported.
bool HesPlayer_Load(std::span<const uint8_t> file);
void HesPlayer_Close();
// Goes back to the first song, as after loading; a power-on starts it.
void HesPlayer_Rewind();

// The song, pad 1's last byte and what the driver changed in its image. A state that lacks them
// leaves them as they are.
bool HesPlayer_TransferState(StateBuffer& buffer, bool load);

// A trap on the reset vector starts the current song. This arms it if the CPU is about to reset,
// and follows every power-on and every loaded state.
void HesPlayer_UpdateTrap();
// The I/O page from 0x1C00 on, where the boot program lies.
uint8_t HesPlayer_BootPageRead(uint32_t address);
// Lets pad 1 choose the song, between frames.
void HesPlayer_Update();
