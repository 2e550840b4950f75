/*
 * Puts a HuCard or a CD system card into the machine's banks and keeps its lasting RAM in step
 * with the save file. Card_Load and Card_LoadDisc both fill CardROM, map it, add RAM and devices,
 * and then read the save file. Whether CardRAM is empty decides which memory is saved, so it must
 * have its size before that read. Card_ColdStart and Card_Close write the file before they blank
 * the RAM, and g_saveRamIsMovies keeps a movie's data from replacing the player's.
 */
#include "pce/card.h"

#include "cdrom/cd_interface.h"
#include "kelmaron/file_names.h"
#include "kelmaron/files.h"
#include "kelmaron/game_file.h"
#include "kelmaron/messages.h"
#include "kelmaron/state.h"
#include "pce/adpcm.h"
#include "pce/arcade_card.h"
#include "pce/cd_unit.h"
#include "pce/cpu.h"
#include "pce/memory.h"
#include "pce/system.h"

#include <algorithm>

namespace {

constexpr size_t KiB = 1024;

constexpr int kRomBanks = 0x80;
constexpr int kUpperRomBank = 0x40;
constexpr int kPopulousRamBank = 0x40;
constexpr int kTsushinRamBank = 0x88;
constexpr int kArcadeCardBank = 0x40;
constexpr int kBackupRamBank = 0xF7;

constexpr size_t kSystemCardSize = 256 * KiB;
constexpr size_t kCdRamSize = 256 * KiB;
constexpr size_t kCardRamSize = 32 * KiB;
constexpr uint32_t kTsushinBoosterCrc = 0x34DC65C4;

// The Street Fighter 2 mapper: a fixed page, and above it one of four others.
constexpr size_t kMapperPageSize = 512 * KiB;
constexpr size_t kMapperRomSize = 5 * kMapperPageSize;
constexpr size_t kMapperThreshold = 2048 * KiB;

// The other 2,040 bytes are zero. IsBRAMUsed compares the whole array, so a single changed byte
// makes the RAM count as used.
constexpr decltype(SaveRAM) kBlankBackupRam{'H', 'U', 'B', 'M', 0x00, 0x88, 0x10, 0x80};

Bytes CardROM;
// Populous and the Tsushin Booster have this in place of the backup RAM.
Bytes CardRAM;
uint8_t HuCSF2Latch = 0;

// Since a cold start, the save RAM holds a movie's data and not the player's.
bool g_saveRamIsMovies = false;
// The player's data, if it could not be written at that point.
Bytes g_unwrittenSave;

// The save file.

std::span<uint8_t> PersistentRam() {
    return CardRAM.empty() ? std::span<uint8_t>(SaveRAM) : CardRAM;
}

std::string SaveFilePath() {
    return KLRN_BuildFileName(FileKind::SaveRam, 0, "sav");
}

void BlankPersistentRam() {
    SaveRAM = kBlankBackupRam;
    std::ranges::fill(CardRAM, 0xFF);
}

void ReadSaveFile() {
    // Blanking comes first, so a missing or unreadable file leaves formatted RAM and nothing of an
    // earlier card.
    BlankPersistentRam();
    if (const auto saved = KLRN_ReadUnpacked(SaveFilePath(), PersistentRam().size()))
        std::ranges::copy(*saved, PersistentRam().begin());
}

bool WriteOrTell(const std::string& path, ByteView ram) {
    if (KLRN_WriteFile(path, ram))
        return true;
    KLRN_ShowMessage("Saved game not written. %s", KLRN_TakeLastError().c_str());
    return false;
}

void WriteSaveFile() {
    const std::string path = SaveFilePath();
    // Data left over from a failed write goes first and alone, because the RAM by then holds a
    // movie's. If it fails again, it is kept for the next call.
    if (!g_unwrittenSave.empty()) {
        if (WriteOrTell(path, g_unwrittenSave))
            g_unwrittenSave.clear();
        return;
    }
    // Backup RAM that is still as formatted makes no file, while a card's own RAM is written
    // whatever it holds. A movie's data is written only where no file exists yet.
    if ((CardRAM.empty() && !IsBRAMUsed()) || (g_saveRamIsMovies && FileExists(path)))
        return;

    const std::span ram = PersistentRam();
    if (!WriteOrTell(path, ram)) {
        // Card_ColdStart blanks the RAM right after this, so a later attempt needs a copy.
        if (!g_saveRamIsMovies)
            g_unwrittenSave.assign(ram.begin(), ram.end());
    } else if (CardRAM.empty()) {
        KLRN_Log("bram dump\n");
    }
}

// Backup RAM.

bool BackupRamAnswers(uint32_t address) {
    return (!PCE_HasCdUnit || bBRAMEnabled) && (address & kBankOffsetMask) < SaveRAM.size();
}

uint8_t BRAM_Read(uint32_t address) {
    return BackupRamAnswers(address) ? SaveRAM[address & kBankOffsetMask] : 0xFF;
}

void BRAM_Write(uint32_t address, uint8_t value) {
    if (BackupRamAnswers(address))
        SaveRAM[address & kBankOffsetMask] = value;
}

// ROM.

void SetRom(ByteView image, size_t size) {
    CardROM.assign(size, 0xFF);
    std::copy_n(image.begin(), std::min(image.size(), size), CardROM.begin());
}

// Cards of 384 and 512 KiB have two chips, and the second is mirrored all over the upper half.
size_t RomPageAt(size_t bank) {
    constexpr size_t kFirstChipPages = 0x20;
    const size_t pages = CardROM.size() / kBankSize;
    const bool twoChips = CardROM.size() == 384 * KiB || CardROM.size() == 512 * KiB;
    // With 384 KiB there are 48 pages, so the second chip has 16: bank 0x40 gives 32 + 64 % 16 =
    // 32, and bank 0x7F gives 32 + 15 = 47.
    if (twoChips && bank >= kUpperRomBank)
        return kFirstChipPages + bank % (pages - kFirstChipPages);
    // In the lower half a 384 KiB card repeats its first chip, so bank 0x20 shows page 0 and not
    // page 32.
    return bank % (CardROM.size() == 384 * KiB ? kFirstChipPages : pages);
}

void MapRom(int bankCount) {
    for (int bank = 0; bank < bankCount; ++bank)
        Memory_MapRom(bank, ByteView(CardROM).subspan(RomPageAt(bank) * kBankSize, kBankSize));
}

bool HasMapper() {
    return CardROM.size() == kMapperRomSize;
}

void SetMapperLatch(uint8_t page) {
    HuCSF2Latch = page & 3;
    if (HasMapper()) {
        // Page 0 is the fixed one, hence the + 1: latch 3 starts at 2,048 KiB and ends exactly at
        // the ROM's 2,560 KiB.
        const size_t start = (HuCSF2Latch + 1) * kMapperPageSize;
        Memory_MapRom(kUpperRomBank, ByteView(CardROM).subspan(start, kMapperPageSize));
        // The CPU holds pointers copied from the bank tables, which would go on showing the old
        // page.
        Cpu_FlushMPRCache();
    }
}

// The address chooses the page, not the value.
void Card_SF2Write(uint32_t address, uint8_t) {
    // Four addresses match, 0x1FF0 to 0x1FF3. A write to 0x1FF2 sets the latch to 2, which shows
    // the ROM from 1,536 KiB on.
    if ((address & 0x1FFC) == 0x1FF0)
        SetMapperLatch(address);
}

// Of the first 256 KiB of the first data track.
Md5Digest DiscFingerprint() {
    constexpr int kSectors = 128;
    const int first = CdInterface_FirstTrack();
    for (int track = first; track < first + CdInterface_TrackCount(); ++track) {
        if (CdInterface_GetTrackType(track) != TrackType::Mode1)
            continue;
        Bytes data(kSectors * kDataSectorSize);
        for (int i = 0; i < kSectors; ++i)
            CdImage_ReadMode1Sector(
                std::span(data).subspan(i * kDataSectorSize).first<kDataSectorSize>(), nullptr,
                CdInterface_GetTrackStartLba(track) + i);
        return Md5Of(data);
    }
    return Md5Of({});
}

} // namespace

ByteView Card_SkipHeader(ByteView file) {
    constexpr size_t kHeaderSize = 512;
    // A dump of whole KiB has bit 9 of its size clear, so 262,144 bytes lose nothing and 262,656
    // lose 512. A file of just 512 bytes comes out empty.
    return file.subspan(file.size() & kHeaderSize);
}

bool Card_Load(ByteView image, uint32_t crc) {
    if (image.empty()) {
        KLRN_ReportError("The ROM image is empty.");
        return false;
    }
    PCESystem.md5 = Md5Of(image);
    KLRN_Print("ROM:       %dKiB\n", int((image.size() + KiB - 1) / KiB));
    KLRN_Print("ROM CRC32: 0x%08x\n", crc);
    KLRN_Print("ROM MD5:   0x%s\n", Md5Text(PCESystem.md5).c_str());

    const size_t size = (image.size() + kBankSize - 1) / kBankSize * kBankSize;
    // From 2,048 KiB up, the image is cut or padded with 0xFF to the mapper's 2,560 KiB, and
    // HasMapper goes by that size alone.
    SetRom(image, size >= kMapperThreshold ? kMapperRomSize : size);
    MapRom(kRomBanks);

    // The size was rounded up to whole banks of 8 KiB, so even a tiny image reaches past 0x1F26,
    // where substr would otherwise throw.
    IsPopulous = AsText(CardROM).substr(0x1F26, 8) == "POPULOUS";
    IsTsushinBooster = !IsPopulous && crc == kTsushinBoosterCrc;
    if (IsPopulous || IsTsushinBooster) {
        KLRN_Print(IsPopulous ? "Populous\n" : "Tsushin Booster\n");
        CardRAM.resize(kCardRamSize);
        // MapRom has given bank 0x40 to the ROM, so the RAM has to be mapped after it.
        Memory_MapRam(IsPopulous ? kPopulousRamBank : kTsushinRamBank, CardRAM);
    } else {
        Memory_MapDevice(kBackupRamBank, 1, BRAM_Read, BRAM_Write);
    }
    ReadSaveFile();

    if (HasMapper()) {
        KLRN_Print("Street Fighter 2 Mapper");
        PageWriteHandlers[0] = Card_SF2Write;
    }
    SetMapperLatch(0);
    return true;
}

bool Card_LoadDisc(const std::string& systemCardPath) {
    static constexpr std::string_view kExtensions[] = {".pce", ".bin"};
    const auto file = GameFile_Open(systemCardPath, kExtensions);
    if (!file || file->data.empty()) {
        const std::string reason = file ? "The file is empty." : KLRN_TakeLastError();
        KLRN_ReportError("Could not open CD BIOS file \"%s\": %s\n", systemCardPath.c_str(),
                         reason.c_str());
        return false;
    }
    const ByteView image = Card_SkipHeader(file->data);
    SetRom(image.empty() ? ByteView(file->data) : image, kSystemCardSize);
    // The 256 KiB fill 0x20 banks and so appear twice. The banks from 0x40 up are left for the
    // Arcade Card and the CD RAM.
    MapRom(kUpperRomBank);

    PCE_HasCdUnit = true;
    CdUnit_Init();
    ADPCM_Init();

    PCESystem.md5 = DiscFingerprint();
    KLRN_Print("CD MD5(first 256KiB):   0x%s\n", Md5Text(PCESystem.md5).c_str());
    KLRN_Print("Arcade Card Emulation:  %s\n", PCE_ArcadeCardEnabled ? "Enabled" : "Disabled");

    CDRAM.resize(kCdRamSize);
    Memory_MapRam(kCdRamBank, CDRAM);
    if (PCE_ArcadeCardEnabled)
        Memory_MapDevice(kArcadeCardBank, 8, AC_PhysRead, AC_PhysWrite);
    Memory_MapDevice(kBackupRamBank, 1, BRAM_Read, BRAM_Write);
    ReadSaveFile();
    return true;
}

void Card_Close() {
    if (!CardROM.empty())
        WriteSaveFile();
    for (Bytes* memory : {&CardROM, &CardRAM, &CDRAM, &g_unwrittenSave})
        *memory = Bytes();
    IsPopulous = IsTsushinBooster = g_saveRamIsMovies = false;
    BlankPersistentRam();
    SetMapperLatch(0);
    AC_Power();
}

void Card_Power() {
    std::ranges::fill(CDRAM, 0);
    AC_Power();
}

void Card_ColdStart() {
    // An earlier movie's data is worth no file.
    if (!CardROM.empty() && !g_saveRamIsMovies)
        WriteSaveFile();
    // Set after the write, since WriteSaveFile would otherwise take the player's data for a
    // movie's.
    g_saveRamIsMovies = true;
    BlankPersistentRam();
    SetMapperLatch(0);
}

bool IsBRAMUsed() {
    return SaveRAM != kBlankBackupRam;
}

bool Card_TransferState(StateBuffer& buffer, bool load) {
    const char* ramName = IsPopulous ? "PopRAM" : IsTsushinBooster ? "TsushinRAM" : "SaveRAM";
    bool ok = State_Transfer(buffer, load,
                             {"HuC",
                              {{ramName, PersistentRam()},
                               {"CDRAM", std::span(CDRAM)},
                               {"HuCSF2Latch", HuCSF2Latch},
                               {"ACRAMUsed", ACRAMUsed}}});
    // The state holds only the latch, so the upper half must be mapped again from it.
    if (load)
        SetMapperLatch(HuCSF2Latch);
    if (PCE_ArcadeCardEnabled)
        ok &= AC_TransferState(buffer, load);
    if (PCE_HasCdUnit) {
        ok &= ADPCM_TransferState(buffer, load);
        ok &= CdUnit_TransferState(buffer, load);
    }
    return ok;
}
