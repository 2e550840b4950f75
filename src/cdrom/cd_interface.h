#pragma once

#include "cdrom/disc_address.h"
#include "cdrom/sub_channel.h"

#include <optional>
#include <span>
#include <string>

// The disc in the drive and its table of contents. With no disc there are no tracks and every read
// fails. Addresses are logical sector numbers, and the track after the last is the lead-out.

enum class TrackType { Audio, Mode1, Xa, Psx, CdI };

// Whether a file presents itself as a disc image, by its name or its footer. Prints and changes
// nothing, so it may be asked of any game file.
bool CdInterface_IsDiscImage(const std::string& path);

// Prints the table of contents. The reason for a failure goes to KLRN_ReportError.
bool CdInterface_Open(const std::string& path);
void CdImage_Close();

int CdInterface_FirstTrack();
int CdInterface_TrackCount();
int32_t CdInterface_TotalSectors();

std::optional<Msf> CdInterface_GetTrackStartMsf(int track);
std::optional<TrackType> CdInterface_GetTrackType(int track);
// 0 for a track that the disc does not have.
int32_t CdInterface_GetTrackStartLba(int track);
// 0 when no track holds the sector.
int CdInterface_FindTrackByLba(int32_t lba);

// A failed read gives zeros. The sub-channel, if wanted, is filled in either way.
bool CdImage_ReadRawSector(int32_t lsn, std::span<uint8_t, kRawSectorSize> buffer,
                           SubPW* subChannel = nullptr);
bool CdImage_ReadMode1Sector(std::span<uint8_t, kDataSectorSize> buffer, SubPW* subChannel,
                             int32_t lsn);
