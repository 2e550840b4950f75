#pragma once

#include <array>
#include <cstdint>

// The P-W sub-channels of one sector: a byte for each sub-channel frame, with Q in bit 6.
using SubPW = std::array<uint8_t, 96>;
// Control and ADR, track, index, time in the track, 0, time on the disc, CRC.
using SubQ = std::array<uint8_t, 12>;

void SubQ_SetCrc(SubQ& block);
bool SubQ_CheckCrc(const SubQ& block);

SubPW SubQ_Spread(const SubQ& block);
SubQ SubQ_Gather(const SubPW& frames);
