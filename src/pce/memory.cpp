/*
 * Holds the tables that route physical accesses by bank: a read and a write handler for each, and
 * direct pointers that are null where the handler must be called. Mapping ROM or RAM sets the
 * handlers first, which clears the pointers, and then fills the pointers in. The tables only refer
 * to the memory, so its owner must keep it alive while it is mapped.
 */
#include "pce/memory.h"

#include <utility>

namespace {

template <typename Handler>
constexpr std::array<Handler, kBankCount> InEveryBank(Handler handler) {
    std::array<Handler, kBankCount> table{};
    table.fill(handler);
    return table;
}

uint8_t ReadMapped(uint32_t address) {
    return CpuFastMap[address >> kBankShift][address & kBankOffsetMask];
}

void WriteMapped(uint32_t address, uint8_t value) {
    CpuFastWriteMap[address >> kBankShift][address & kBankOffsetMask] = value;
}

} // namespace

// Filled at compile time, so even a read before anything is mapped finds a valid handler.
constinit std::array<ReadHandler, kBankCount> PageReadHandlers = InEveryBank(&ReadUnmappedBus);
constinit std::array<WriteHandler, kBankCount> PageWriteHandlers = InEveryBank(&NoOperation);

uint8_t ReadUnmappedBus(uint32_t) {
    return 0xFF;
}

void NoOperation(uint32_t, uint8_t) {}

std::span<uint8_t> PCE_BaseRamInUse() {
    return std::span(BaseRAM).first(PCE_SuperGrafx ? BaseRAM.size() : kBankSize);
}

void Memory_UnmapAll() {
    Memory_MapDevice(0, kBankCount, ReadUnmappedBus, NoOperation);
}

void Memory_MapRom(int firstBank, std::span<const uint8_t> rom) {
    // Rounds down: bytes after the last whole bank are not mapped.
    const int count = int(rom.size() / kBankSize);
    Memory_MapDevice(firstBank, count, ReadMapped, NoOperation);
    // The write pointer stays null, which sends ROM writes to NoOperation.
    for (int i = 0; i < count; ++i)
        CpuFastMap[firstBank + i] = &rom[i * kBankSize];
}

void Memory_MapRam(int firstBank, std::span<uint8_t> ram) {
    const int count = int(ram.size() / kBankSize);
    Memory_MapDevice(firstBank, count, ReadMapped, WriteMapped);
    for (int i = 0; i < count; ++i)
        CpuFastMap[firstBank + i] = CpuFastWriteMap[firstBank + i] = &ram[i * kBankSize];
}

void Memory_MapDevice(int firstBank, int count, ReadHandler read, WriteHandler write) {
    for (int bank = firstBank; bank < firstBank + count; ++bank) {
        PageReadHandlers[bank] = read;
        PageWriteHandlers[bank] = write;
        CpuFastMap[bank] = CpuFastWriteMap[bank] = nullptr;
    }
}

uint8_t PCE_Peek(uint32_t address) {
    // The old value is restored rather than cleared, so a peek inside another leaves the outer one
    // in force.
    const bool wasPeeking = std::exchange(PCE_PeekMode, true);
    const uint8_t value = PCE_Read(address);
    PCE_PeekMode = wasPeeking;
    return value;
}
