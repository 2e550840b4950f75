/*
 * Opens a game from a file or a disc and makes its system the active one. Either way the previous
 * game is unloaded first, and a failure leaves no active system. DiscIsOpen and ActiveSystem carry
 * the state between calls, and the disc is closed after the system that reads it has been
 * unloaded.
 */
#include "app/game_loader.h"

#include "cdrom/cd_interface.h"
#include "kelmaron/file_names.h"
#include "kelmaron/game_file.h"
#include "kelmaron/messages.h"
#include "kelmaron/paths.h"
#include "pce/system.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

bool DiscIsOpen = false;

void CloseDisc() {
    // Clears the flag as it tests it, so each opened disc is closed once and further calls do
    // nothing.
    if (std::exchange(DiscIsOpen, false))
        CdImage_Close();
}

// Looks at the first sector of every Mode 1 track for the PC-FX signature. A disc without one,
// even one with audio tracks alone, counts as "pce".
std::string DetectDiscSystem() {
    const int first = CdInterface_FirstTrack();
    for (int track = first; track < first + CdInterface_TrackCount(); ++track) {
        std::array<uint8_t, kDataSectorSize> sector;
        if (CdInterface_GetTrackType(track) == TrackType::Mode1 &&
            CdImage_ReadMode1Sector(sector, nullptr, CdInterface_GetTrackStartLba(track)) &&
            AsText(sector).starts_with("PC-FX:Hu_CD-ROM"))
            return "pcfx";
    }
    return "pce";
}

// "/games/my_game.pce" becomes "my game".
std::string DisplayName(const std::string& path) {
    std::string name = StripExtension(GetFileBaseName(path));
    std::ranges::replace(name, '_', ' ');
    return name;
}

KLRNSystem* OpenGameFile(const std::string& path) {
    KLRN_UnloadGame();
    KLRN_Print("Loading %s...\n\n", path.c_str());
    const ScopedIndent indent;
    KLRN_SplitGamePath(path);
    const auto file = GameFile_Open(path, kGameExtensions);
    if (!file)
        return nullptr;

    ActiveSystem = &PCESystem; // The save file's name is built from it.
    switch (ActiveSystem->Load(path, *file)) {
    case LoadResult::Loaded: ActiveSystem->name = DisplayName(path); return ActiveSystem;
    case LoadResult::WrongSystem:
        KLRN_ReportError("\"%s\" is not a PC Engine game.", path.c_str());
        KLRN_Log("failed\n");
        break;
    case LoadResult::Failed: break;
    }
    // Takes back the assignment made before loading, or the next unload would act on a game that
    // never loaded.
    return ActiveSystem = nullptr;
}

} // namespace

void KLRN_UnloadGame() {
    // Leaving early skips CloseDisc too, which is sound because a failed disc load has already
    // closed its disc.
    if (!ActiveSystem)
        return;
    ActiveSystem->UnloadGame();
    ActiveSystem->name.clear();
    ActiveSystem = nullptr;
    CloseDisc();
}

KLRNSystem* KLRN_OpenDisc(const std::string& path) {
    KLRN_UnloadGame();
    // Throws away any earlier error, so that the reason taken below belongs to this disc.
    KLRN_TakeLastError();
    if (!CdInterface_Open(path)) {
        // The last error is what the user gets to see, so it carries the image's own complaint.
        const std::string reason = KLRN_TakeLastError();
        KLRN_ReportError("Error opening CD.%s%s", reason.empty() ? "" : " ", reason.c_str());
        return nullptr;
    }
    DiscIsOpen = true;

    if (const std::string system = DetectDiscSystem(); !EqualsNoCase(system, PCESystem.systemId)) {
        KLRN_ReportError("Unrecognized system \"%s\"!", system.c_str());
    } else {
        ActiveSystem = &PCESystem;
        if (ActiveSystem->LoadDisc())
            return ActiveSystem;
    }
    // Reached both by an unrecognized system and by a failed load, as each has left the disc open.
    CloseDisc();
    return ActiveSystem = nullptr;
}

KLRNSystem* KLRN_OpenGame(const std::string& path) {
    return CdInterface_IsDiscImage(path) ? KLRN_OpenDisc(path) : OpenGameFile(path);
}
