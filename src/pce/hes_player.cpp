#include "pce/hes_player.h"

#include "kelmaron/bytes.h"
#include "kelmaron/messages.h"
#include "kelmaron/state.h"
#include "pce/adpcm.h"
#include "pce/cd_unit.h"
#include "pce/cpu.h"
#include "pce/joyport.h"
#include "pce/memory.h"
#include "pce/system.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 16, kBlockHeaderSize = 16;
// Banks 0x00-0x7F and the CD unit's RAM in banks 0x80-0x87, where rips of CD games keep their
// driver.
constexpr uint32_t kImageSize = 0x110000;
constexpr int kImageBanks = kImageSize / kBankSize;
constexpr uint32_t kResetVector = 0x1FFE;
constexpr uint16_t kBootAddress = 0x1C00;
constexpr uint32_t kEndOfIdleLoop = 6; // the last byte of the boot program's JMP

struct HesPlayer {
    Bytes image;
    Bytes pristineImage; // every song starts from this
    std::array<uint8_t, 8> MPR;
    std::array<uint8_t, 16> bootPage;
    uint8_t firstSong, song;
    uint8_t previousPad;
    bool bootArmed;
    bool writeWarned;
};

HesPlayer hes;

void LoadBlocks(ByteView blocks) {
    while (blocks.size() > kBlockHeaderSize) {
        uint32_t length = ReadLe32(&blocks[4]);
        const uint32_t address = ReadLe32(&blocks[8]);
        blocks = blocks.subspan(kBlockHeaderSize);
        if (length > blocks.size()) {
            KLRN_Print("Warning:  HES is trying to load more data than is present in the file(%u "
                       "attempted, %u left)!\n",
                       length, unsigned(blocks.size()));
            length = uint32_t(blocks.size());
        }
        if (uint64_t(address) + length > kImageSize) {
            KLRN_Print("Warning:  HES is trying to load data past boundary.\n");
            if (address >= kImageSize)
                return;
            length = kImageSize - address;
        }
        std::copy_n(blocks.begin(), length, hes.image.begin() + address);
        blocks = blocks.subspan(length);
    }
}

// While it is armed, bank 0 is read through its handler.
void ArmTrap(bool armed) {
    hes.bootArmed = armed;
    CpuFastMap[0] = armed ? nullptr : hes.image.data();
    Cpu_FlushMPRCache();
}

void StartSong() {
    CdUnit_Power();
    std::ranges::copy(hes.pristineImage, hes.image.begin());
    CpuState.A = hes.song;
    CpuState.PC = kBootAddress;
    CpuState.MPR = hes.MPR;
    ArmTrap(false);
}

uint8_t HesPlayer_ImageRead(uint32_t address) {
    if (hes.bootArmed && address == kResetVector)
        return kBootAddress & 0xFF;
    if (hes.bootArmed && address == kResetVector + 1) {
        if (!PCE_PeekMode)
            StartSong();
        return kBootAddress >> 8;
    }
    return hes.image[address];
}

void HesPlayer_ImageWrite(uint32_t address, uint8_t value) {
    hes.image[address] = value;
    if (!std::exchange(hes.writeWarned, true))
        KLRN_Print("Warning:  HES is writing to physical address %08x.  Future warnings of this "
                   "nature are temporarily disabled for this HES file.\n",
                   address);
}

// A state keeps what the driver wrote over its image as runs of changed bytes: a 32-bit offset, a
// 32-bit length and the bytes. A driver changes its variables and little else, so a state stays
// small.
struct ImageRun {
    uint32_t offset;
    ByteView bytes;
};
constexpr size_t kRunHeadingSize = 8;
// Even an image changed throughout takes fewer bytes.
constexpr uint32_t kMostChangeBytes = 2 * kImageSize;

size_t NextChange(size_t from) {
    // Every save looks through the whole image: blocks are compared by memcmp, many times quicker
    // than a loop over bytes, and only the block that differs byte by byte.
    constexpr size_t kBlockSize = 256;
    const uint8_t *now = hes.image.data(), *was = hes.pristineImage.data();
    while (from + kBlockSize <= kImageSize && std::memcmp(now + from, was + from, kBlockSize) == 0)
        from += kBlockSize;
    return size_t(std::mismatch(now + from, now + kImageSize, was + from).first - now);
}

Bytes ImageChanges() {
    Bytes runs;
    for (size_t start = NextChange(0); start < kImageSize;) {
        // Equal bytes shorter than a heading cost less inside a run than between two.
        size_t end = start + 1, next;
        while ((next = NextChange(end)) < kImageSize && next - end < kRunHeadingSize)
            end = next + 1;
        AppendLittleEndian(runs, start, 4);
        AppendLittleEndian(runs, end - start, 4);
        runs.insert(runs.end(), hes.image.begin() + start, hes.image.begin() + end);
        start = next;
    }
    return runs;
}

// Null unless every run lies inside the image.
std::optional<std::vector<ImageRun>> ReadImageRuns(ByteView runs) {
    std::vector<ImageRun> read;
    while (!runs.empty()) {
        if (runs.size() < kRunHeadingSize)
            return std::nullopt;
        const uint32_t offset = ReadLe32(&runs[0]), length = ReadLe32(&runs[4]);
        runs = runs.subspan(kRunHeadingSize);
        if (length > runs.size() || offset > kImageSize || length > kImageSize - offset)
            return std::nullopt;
        read.push_back({offset, runs.first(length)});
        runs = runs.subspan(length);
    }
    return read;
}

// The changes are read once their size is known. Bytes that the stream does not fill in fail as
// runs, and the image changes only when all of them fit.
bool LoadImageChanges(StateBuffer& buffer, uint32_t size) {
    if (size > kMostChangeBytes)
        return false;
    Bytes changes(size, 0xFF);
    if (!State_Transfer(buffer, true, {"HES", {{"HesImageChanges", std::span(changes)}}}))
        return false;
    const auto runs = ReadImageRuns(changes);
    if (!runs)
        return false;
    std::ranges::copy(hes.pristineImage, hes.image.begin());
    for (const ImageRun& run : *runs)
        std::ranges::copy(run.bytes, hes.image.begin() + run.offset);
    return true;
}

// Only an interrupt can leave the idle loop, so time jumps to the timer's next step or to the end
// of the slice.
void SkipIdleTime() {
    const int32_t cycles = std::min(CpuState.count - CpuState.tcount, CpuState.timer_div);
    if (cycles > 0)
        Cpu_Charge(cycles);
}

} // namespace

bool HesPlayer_Load(ByteView file) {
    if (file.size() < kHeaderSize) {
        KLRN_ReportError("HES file is shorter than its header.");
        return false;
    }
    hes = {.image = Bytes(kImageSize), .firstSong = file[5]};
    LoadBlocks(file.subspan(kHeaderSize));
    hes.pristineImage = hes.image;
    std::copy_n(&file[8], hes.MPR.size(), hes.MPR.begin());
    hes.bootPage = {0x20, file[6], file[7], // JSR init
                    0x58,                   // CLI
                    0x4C, 0x04,    0x1C};   // JMP to itself
    HesPlayer_Rewind();
    PCESystem.md5 = Md5Of(file);

    Memory_MapDevice(0, kImageBanks, HesPlayer_ImageRead, HesPlayer_ImageWrite);
    for (int bank = 0; bank < kImageBanks; ++bank)
        CpuFastMap[bank] = &hes.image[bank * kBankSize];

    PCE_HasCdUnit = true;
    CdUnit_Init();
    ADPCM_Init();
    return true;
}

void HesPlayer_Close() {
    hes = {};
}

void HesPlayer_Rewind() {
    hes.song = hes.firstSong;
    hes.previousPad = 0;
}

void HesPlayer_UpdateTrap() {
    ArmTrap(CpuState.IRQlow & Irq::Reset);
}

bool HesPlayer_TransferState(StateBuffer& buffer, bool load) {
    // A state from before the image was kept has no size for its changes, and leaves the image,
    // the song and the pad as they are.
    constexpr uint32_t kNotKept = UINT32_MAX;
    Bytes changes = load ? Bytes() : ImageChanges();
    uint32_t changesSize = load ? kNotKept : uint32_t(changes.size());
    bool ok = State_Transfer(buffer, load,
                             {.name = "HES",
                              .variables = {{"HesSong", hes.song},
                                            {"HesPrevPad", hes.previousPad},
                                            {"HesImageChangesSize", changesSize},
                                            {"HesImageChanges", std::span(changes)}},
                              .optional = true});
    if (!load)
        return ok;
    if (ok && changesSize != kNotKept)
        ok = LoadImageChanges(buffer, changesSize);
    HesPlayer_UpdateTrap();
    return ok;
}

uint8_t HesPlayer_BootPageRead(uint32_t address) {
    const uint32_t offset = address % hes.bootPage.size();
    if (offset == kEndOfIdleLoop && !PCE_PeekMode)
        SkipIdleTime();
    return hes.bootPage[offset];
}

void HesPlayer_Update() {
    constexpr std::pair<uint8_t, int> kSongButtons[] = {{JoyBit::Right, 1},
                                                        {JoyBit::Left, -1},
                                                        {JoyBit::Run, 0},
                                                        {JoyBit::Up, 10},
                                                        {JoyBit::Down, -10}};
    const uint8_t pad = uint8_t(pce_jp_data[0]);
    const uint8_t pressed = pad & ~std::exchange(hes.previousPad, pad);
    bool restart = false;
    for (const auto& [button, step] : kSongButtons) {
        if (pressed & button) {
            hes.song = uint8_t(hes.song + step);
            restart = true;
        }
    }
    if (restart)
        PCE_PowerOn();
}
