/*
 * Brings the console up around a game, runs it a frame at a time and takes it down again. Files
 * and discs share the same steps: LoadCommonPre unloads the previous game and reads settings, a
 * loader takes the medium, and LoadCommon maps memory, initialises the chips and powers them on.
 * PCE_SuperGrafx gathers reasons from several of these steps and must be final before InitChips
 * hands it to the video. PCE_PowerOn does only what the power switch does, so PCE_ColdStart
 * initialises the chips as well.
 */
#include "pce/system.h"

#include "kelmaron/game_file.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"
#include "kelmaron/settings.h"
#include "kelmaron/state.h"
#include "pce/adpcm.h"
#include "pce/card.h"
#include "pce/cd_unit.h"
#include "pce/cpu.h"
#include "pce/hes_player.h"
#include "pce/io_page.h"
#include "pce/joyport.h"
#include "pce/memory.h"
#include "pce/psg.h"
#include "pce/video.h"

#include <zlib.h>

KLRNSystem PCESystem{
    .systemId = "pce",
    .Load = PCE_LoadFile,
    .LoadDisc = PCE_LoadDisc,
    .UnloadGame = PCE_UnloadGame,
    .TransferState = PCE_TransferState,
    .Emulate = PCE_RunFrame,
    .SetPixelFormat = PCE_SetPixelShifts,
    .SetSoundVolume = PCE_SetSoundVolume,
    .Sound = PCE_SetSampleRate,
    .frameTime = Video_FrameTime(Video_LinesPerFrame),
};

namespace {

// The checksum covers the image without its header, as LoadHuCard computes it.
struct KnownGame {
    uint32_t crc;
    const char* title;
};

constexpr KnownGame kSuperGrafxGames[] = {
    {0x4C2126B0, "Aldynes"},          {0x8C4588E2, "1941 - Counter Attack"},
    {0x1F041166, "Madouou Granzort"}, {0xB486A8ED, "Daimakaimura"},
    {0x3B13AF61, "Battle Ace"},
};

// Null for a card that is not known to need the SuperGrafx.
const char* SuperGrafxTitle(const GameFile& file, uint32_t crc) {
    // This game is recognised by text at the start of its image, so its checksum does not matter.
    if (file.data.size() >= kBankSize &&
        AsText(Card_SkipHeader(file.data)).starts_with("DARIUS Version 1.11b"))
        return "Darius Plus";
    for (const KnownGame& game : kSuperGrafxGames)
        if (game.crc == crc)
            return game.title;
    return nullptr;
}

// The number of video chips doubles as the mark of a loaded game, so LoadCommon has to initialise
// the chips before PCE_PowerOn can take effect.
bool IsGameLoaded() {
    return Video_VdcCount != 0;
}

// Gives every chip the state of one that has never run.
void InitChips() {
    Video_Init(PCE_SuperGrafx);
    CpuState = {};
    PsgChip_Init(KLRN_SettingBool("pce.forcemono"));
    Joyport_Init();
}

void LoadCommonPre() {
    PCE_UnloadGame();
    PCE_Overclock = int32_t(KLRN_SettingInt("pce.ocmultiplier"));
    PCE_ArcadeCardEnabled = KLRN_SettingBool("pce.arcadecard");
    if (PCE_Overclock > 1)
        KLRN_Print("CPU overclock: %dx\n", PCE_Overclock);
    if (const int64_t speed = KLRN_SettingInt("pce.cdspeed"); speed > 1)
        KLRN_Print("CD-ROM speed:  %ux\n", unsigned(speed));
}

void LoadCommon() {
    // The card's title or the sgx extension may have set the flag already, so this can only add to
    // it.
    PCE_SuperGrafx |= PCE_HesMode || KLRN_SettingBool("pce.forcesgx");
    if (PCE_SuperGrafx)
        KLRN_Print("SuperGrafx Emulation Enabled.\n");

    // The console's 8 KiB appear four times over.
    const std::span ram = PCE_BaseRamInUse();
    // RAM as large as BaseRAM is mapped once; a quarter of that size is mapped four times, and all
    // four places share the same bytes.
    for (size_t offset = 0; offset < BaseRAM.size(); offset += ram.size())
        Memory_MapRam(kBaseRamBank + int(offset / kBankSize), ram);
    Memory_MapDevice(kIoBank, 1, IORead, IOWrite);

    InitChips();
    PCE_PowerOn();

    ScreenRect& visible = PCESystem.visibleRect;
    visible.y = int32_t(KLRN_SettingInt("pce.slstart"));
    // Both settings name lines that are shown: 4 and 235 give 235 - 4 + 1 = 232 lines.
    visible.h = int32_t(KLRN_SettingInt("pce.slend")) - visible.y + 1;
}

bool LoadHuCard(const GameFile& file) {
    const ByteView image = Card_SkipHeader(file.data);
    const auto crc = uint32_t(crc32_z(0, image.data(), image.size()));
    if (!Card_Load(image, crc))
        return false;
    if (const char* title = SuperGrafxTitle(file, crc)) {
        KLRN_Print("SuperGfx:  %s\n", title);
        PCE_SuperGrafx = true;
    }
    return true;
}

} // namespace

// A file of another kind is refused before LoadCommonPre, so the game in progress survives
// WrongSystem but not Failed.
LoadResult PCE_LoadFile(const std::string&, const GameFile& file) {
    const bool isHes = AsText(file.data).starts_with("HESM");
    const bool isSgx = EqualsNoCase(file.ext, "sgx");
    if (!isHes && !isSgx && !EqualsNoCase(file.ext, "pce"))
        return LoadResult::WrongSystem;

    LoadCommonPre();
    if (!(isHes ? HesPlayer_Load(file.data) : LoadHuCard(file)))
        return LoadResult::Failed;
    // The unload in LoadCommonPre clears both flags, so they can be set only after it.
    PCE_HesMode = isHes;
    PCE_SuperGrafx |= isSgx;
    LoadCommon();
    return LoadResult::Loaded;
}

bool PCE_LoadDisc() {
    LoadCommonPre();
    if (!Card_LoadDisc(KLRN_SettingString("pce.cdbios")))
        return false;
    LoadCommon();
    return true;
}

// Each load starts here too, so the calls below have to cope with nothing being open.
void PCE_UnloadGame() {
    HesPlayer_Close();
    Card_Close();
    CdUnit_Close();
    Video_Close();
    Memory_UnmapAll();
    Cpu_FlushMPRCache();
    PCE_HesMode = PCE_SuperGrafx = PCE_HasCdUnit = false;
}

void PCE_PowerOn() {
    if (!IsGameLoaded())
        return;
    BaseRAM.fill(0);
    PCEIODataBuffer = 0xFF;
    Cpu_Power();
    Video_Power();
    PsgChip_Power();
    Card_Power();
    Joyport_Power();
    if (PCE_HesMode)
        HesPlayer_UpdateTrap();
    if (PCE_HasCdUnit)
        CdUnit_Power();
}

void PCE_ColdStart() {
    if (!IsGameLoaded())
        return;
    Card_ColdStart();
    if (PCE_HesMode)
        HesPlayer_Rewind();
    if (PCE_HasCdUnit) {
        CdUnit_Init();
        ADPCM_Init();
    }
    // A power-on alone would leave the PSG's attenuations and the sound still in its buffers.
    InitChips();
    PCE_PowerOn();
}

// The sound has to be closed after the video has run, because PsgChip_EndFrame takes the frame's
// length from CpuState.timestamp and then sets it to 0.
void PCE_RunFrame(FrameRequest& request) {
    PCESystem.fb = request.pixels;
    Joyport_Frame();
    Video_EmulateFrame(request.pixels, request.lineRects, request.skip || PCE_HesMode);
    *request.soundBuf = PsgChip_EndFrame(request.soundBufSize);
    if (PCE_HesMode && !request.skip)
        HesPlayer_Update();
}

bool PCE_TransferState(StateBuffer& buffer, bool load) {
    bool ok = State_Transfer(
        buffer, load,
        {"MAIN", {{"BaseRAM", PCE_BaseRamInUse()}, {"PCEIODataBuffer", PCEIODataBuffer}}});
    for (const auto transfer : {Cpu_TransferState, Video_TransferState, PsgChip_TransferState,
                                Joyport_TransferState, Card_TransferState})
        ok &= transfer(buffer, load);
    if (PCE_HesMode)
        ok &= HesPlayer_TransferState(buffer, load);
    return ok;
}
