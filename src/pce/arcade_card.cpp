/*
 * Emulates a card whose RAM is reached through four ports, each with its own base, offset and
 * increment, and which also has a shared shift register. AC_Read and AC_Write decode the low
 * address bits into a shared or a port register, while AC_PhysRead and AC_PhysWrite go straight to
 * the data of the port that the bank selects. Both ways meet in ReadData and WriteData, which can
 * move the port's address on after the access. The RAM is given its size by the first write, and
 * ACRAMUsed records that.
 */
#include "pce/arcade_card.h"

#include "kelmaron/state.h"
#include "pce/memory.h"

#include <array>

namespace {

// Bases are 24 bits wide and wrap.
constexpr uint32_t kBaseMask = 0xFFFFFF;

struct Port {
    enum Control : uint8_t {
        AutoIncrement = 0x01,
        AddOffset = 0x02,
        NegativeOffset = 0x08,
        IncrementBase = 0x10, // else the offset
        Trigger = 0x60,       // which write adds the offset to the base:
        OnOffsetHigh = 0x40,
        OnTriggerRegister = 0x60,
        Writable = 0x7F,
    };

    uint8_t control;
    uint32_t base;
    uint16_t offset;
    uint16_t increment;
};

// The bytes of one value must stay together, low byte first: ReadPort and WritePort get the byte's
// index by subtracting the first name.
enum PortRegister {
    kData,
    kDataMirror,
    kBaseLow,
    kBaseMiddle,
    kBaseHigh,
    kOffsetLow,
    kOffsetHigh,
    kIncrementLow,
    kIncrementHigh,
    kControl,
    kTrigger,
};

// The shift register's four bytes come first.
enum SharedRegister { kShiftAmount = 4, kScratch = 5, kVersion = 0xE, kIdentifier = 0xF };

struct ArcadeCard {
    std::array<Port, 4> AC;
    uint32_t ACShift;
    uint32_t ACShiftBits;
    uint8_t AC1ae5;
};

ArcadeCard g_card;

// Index 0 is the low byte.
uint8_t ByteOf(uint32_t value, int index) {
    return value >> 8 * index;
}

template <typename T>
void SetByte(T& target, int index, uint8_t value) {
    // Replaces one byte and keeps the rest: with 0xAB at index 1, 0x123456 becomes 0x12AB56.
    target = (target & ~(0xFFu << 8 * index)) | uint32_t(value) << 8 * index;
}

uint32_t BasePlusOffset(const Port& port) {
    // Adding 0xFF0000 is the same as taking away 0x10000 in 24 bits. An offset of 0xFFFF therefore
    // means -1, and base 0x100 gives 0xFF.
    return (port.base + port.offset + (port.control & Port::NegativeOffset ? 0xFF0000 : 0)) &
           kBaseMask;
}

void Trigger(Port& port, Port::Control cause) {
    // Both bits are compared as one field, so 0x20 or 0 matches neither cause.
    if ((port.control & Port::Trigger) == cause)
        port.base = BasePlusOffset(port);
}

size_t DataAddress(const Port& port) {
    // The remainder keeps the 24-bit address inside the RAM.
    return (port.control & Port::AddOffset ? BasePlusOffset(port) : port.base) % kArcadeRamSize;
}

void Advance(Port& port) {
    if (!(port.control & Port::AutoIncrement))
        return;
    // The offset wraps at 16 bits without a carry into the base.
    if (port.control & Port::IncrementBase)
        port.base = (port.base + port.increment) & kBaseMask;
    else
        port.offset += port.increment;
}

uint8_t ReadData(Port& port) {
    // Before the first write there is no RAM to index and the data reads as 0, but the port still
    // advances.
    const uint8_t value = ACRAMUsed ? ACRAM[DataAddress(port)] : 0;
    // A peek must leave the port where it was, or looking at memory would disturb the program.
    if (!PCE_PeekMode)
        Advance(port);
    return value;
}

void WriteData(Port& port, uint8_t value) {
    ACRAMUsed = true;
    // Must precede the access below; after the first write it changes nothing.
    ACRAM.resize(kArcadeRamSize);
    ACRAM[DataAddress(port)] = value;
    Advance(port);
}

uint8_t ReadPort(Port& port, int index) {
    switch (index) {
    case kData:
    case kDataMirror: return ReadData(port);
    case kBaseLow:
    case kBaseMiddle:
    case kBaseHigh: return ByteOf(port.base, index - kBaseLow);
    case kOffsetLow:
    case kOffsetHigh: return ByteOf(port.offset, index - kOffsetLow);
    case kIncrementLow:
    case kIncrementHigh: return ByteOf(port.increment, index - kIncrementLow);
    case kControl: return port.control;
    case kTrigger: return 0;
    default: return 0xFF;
    }
}

void WritePort(Port& port, int index, uint8_t value) {
    switch (index) {
    case kData:
    case kDataMirror: WriteData(port, value); break;
    case kBaseLow:
    case kBaseMiddle:
    case kBaseHigh: SetByte(port.base, index - kBaseLow, value); break;
    case kOffsetLow: SetByte(port.offset, 0, value); break;
    case kOffsetHigh:
        // The new byte goes in first, so the trigger adds the complete offset.
        SetByte(port.offset, 1, value);
        Trigger(port, Port::OnOffsetHigh);
        break;
    case kIncrementLow:
    case kIncrementHigh: SetByte(port.increment, index - kIncrementLow, value); break;
    // Bit 7 is not kept and reads back as 0.
    case kControl: port.control = value & Port::Writable; break;
    // The write itself is the trigger; its value is ignored.
    case kTrigger: Trigger(port, Port::OnTriggerRegister); break;
    }
}

uint8_t ReadShared(int index) {
    switch (index) {
    case kShiftAmount: return g_card.ACShiftBits;
    case kScratch: return g_card.AC1ae5;
    case kVersion: return 0x10;
    case kIdentifier: return 0x51;
    default: return index < kShiftAmount ? ByteOf(g_card.ACShift, index) : 0xFF;
    }
}

void WriteShared(int index, uint8_t value) {
    if (index < kShiftAmount) {
        SetByte(g_card.ACShift, index, value);
    } else if (index == kShiftAmount) {
        // The amount is a signed nibble, and negative is to the right.
        const uint32_t bits = g_card.ACShiftBits = value & 0x0F;
        // 4 shifts left by 4, 0xC shifts right by 16 - 12 = 4, 8 shifts right by 8, and 0 leaves
        // the register as it is.
        g_card.ACShift = bits < 8 ? g_card.ACShift << bits : g_card.ACShift >> (16 - bits);
    } else if (index == kScratch) {
        g_card.AC1ae5 = value;
    }
}

bool IsShared(uint32_t address) {
    // Takes 0xE0 to 0xFF of the low address byte. Below that, bits 4 and 5 select the port, so
    // 0x10 belongs to port 1.
    return (address & 0xE0) == 0xE0;
}

} // namespace

void AC_Power() {
    g_card = {};
    // Assigning an empty buffer drops the old contents; with the flag cleared, reads give 0 until
    // the next write.
    ACRAM = Bytes();
    ACRAMUsed = false;
}

uint8_t AC_Read(uint32_t address) {
    const int index = address & 0x0F;
    return IsShared(address) ? ReadShared(index) : ReadPort(g_card.AC[address >> 4 & 3], index);
}

void AC_Write(uint32_t address, uint8_t value) {
    const int index = address & 0x0F;
    if (IsShared(address))
        WriteShared(index, value);
    else
        WritePort(g_card.AC[address >> 4 & 3], index, value);
}

uint8_t AC_PhysRead(uint32_t address) {
    // The low two bits of the bank number select the port. The place within the bank plays no
    // part, as the port holds its own address.
    return ReadData(g_card.AC[address >> kBankShift & 3]);
}

void AC_PhysWrite(uint32_t address, uint8_t value) {
    WriteData(g_card.AC[address >> kBankShift & 3], value);
}

bool AC_TransferState(StateBuffer& buffer, bool load) {
    // Sized before the list below takes a span of it, whose length is then fixed. ACRAMUsed must
    // therefore be right before the call, when loading too.
    ACRAM.resize(ACRAMUsed ? kArcadeRamSize : 0);
    // These names bind by position and must follow the order of the members in ArcadeCard.
    auto& [AC, ACShift, ACShiftBits, AC1ae5] = g_card;
    return State_Transfer(buffer, load,
                          {"ACRD",
                           {{"AC[0].control", AC[0].control},
                            {"AC[0].base", AC[0].base},
                            {"AC[0].offset", AC[0].offset},
                            {"AC[0].increment", AC[0].increment},
                            {"AC[1].control", AC[1].control},
                            {"AC[1].base", AC[1].base},
                            {"AC[1].offset", AC[1].offset},
                            {"AC[1].increment", AC[1].increment},
                            {"AC[2].control", AC[2].control},
                            {"AC[2].base", AC[2].base},
                            {"AC[2].offset", AC[2].offset},
                            {"AC[2].increment", AC[2].increment},
                            {"AC[3].control", AC[3].control},
                            {"AC[3].base", AC[3].base},
                            {"AC[3].offset", AC[3].offset},
                            {"AC[3].increment", AC[3].increment},
                            {"ACShiftBits", ACShiftBits},
                            {"ACShift", ACShift},
                            {"AC1ae5", AC1ae5},
                            {"ACRAM", std::span(ACRAM)}}});
}
