#pragma once

#include "kelmaron/bytes.h"

#include <array>
#include <string>

struct StateBuffer;

// The card slot: a HuCard with whatever RAM or mapper it carries, or a CD system card.

// The backup RAM.
inline std::array<uint8_t, 2048> SaveRAM{};
// 256 KiB with a CD system, else empty.
inline Bytes CDRAM;
inline constexpr int kCdRamBank = 0x68;

inline bool IsPopulous = false;
inline bool IsTsushinBooster = false;

// Some dumps begin with a copier's header of 512 bytes, which shows in the size.
ByteView Card_SkipHeader(ByteView file);

// `image` is without its header, and `crc` is its CRC-32.
bool Card_Load(ByteView image, uint32_t crc);
bool Card_LoadDisc(const std::string& systemCardPath);
// Writes the save file and frees the card.
void Card_Close();

void Card_Power();
// The card's share of PCE_ColdStart.
void Card_ColdStart();
// With a CD unit, its sections are included.
bool Card_TransferState(StateBuffer& buffer, bool load);

// False while the backup RAM is as it was formatted.
bool IsBRAMUsed();
