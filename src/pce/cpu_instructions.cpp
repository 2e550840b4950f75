/*
 * Interprets HuC6280 instructions in bursts. Cpu_ExecuteBurst builds an Interpreter, which copies
 * PC, P and the clock out of CpuState, steps through whole instructions until the burst's end and
 * writes the copies back. Each step fetches an opcode, charges its cycles, polls the CD unit and
 * then executes. Plain memory is reached through the page pointers; before a device is called the
 * record's clocks are caught up, and afterwards the local clock is reloaded and the burst ends
 * with the current instruction. Interrupts are not taken here: a burst only leaves PDelay and
 * IRQMaskDelay ready for that decision.
 */
#include "pce/cpu_instructions.h"

#include "kelmaron/files.h"
#include "pce/cd_unit.h"
#include "pce/cpu_alu.h"
#include "pce/cpu_bus.h"
#include "pce/video.h"

#include <bit>
#include <utility>

namespace {

using namespace Alu;

// The cost of each opcode in CPU cycles, charged before it executes.
// clang-format off
constexpr uint8_t Cpu_CycleTable[256] = {
//   x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     8,  7,  3,  4,  6,  4,  6,  7,  3,  2,  2,  2,  7,  5,  7,  6, // 0x
     2,  7,  7,  4,  6,  4,  6,  7,  2,  5,  2,  2,  7,  5,  7,  6, // 1x
     7,  7,  3,  4,  4,  4,  6,  7,  4,  2,  2,  2,  5,  5,  7,  6, // 2x
     2,  7,  7,  2,  4,  4,  6,  7,  2,  5,  2,  2,  5,  5,  7,  6, // 3x
     7,  7,  3,  4,  6,  4,  6,  7,  3,  2,  2,  2,  4,  5,  7,  6, // 4x
     2,  7,  7,  5,  3,  4,  6,  7,  2,  5,  3,  2,  2,  5,  7,  6, // 5x
     7,  7,  2,  2,  4,  4,  6,  7,  4,  2,  2,  2,  7,  5,  7,  6, // 6x
     2,  7,  7, 17,  4,  4,  6,  7,  2,  5,  4,  2,  7,  5,  7,  6, // 7x
     2,  7,  2,  7,  4,  4,  4,  7,  2,  2,  2,  2,  5,  5,  5,  6, // 8x
     2,  7,  7,  8,  4,  4,  4,  7,  2,  5,  2,  2,  5,  5,  5,  6, // 9x
     2,  7,  2,  7,  4,  4,  4,  7,  2,  2,  2,  2,  5,  5,  5,  6, // Ax
     2,  7,  7,  8,  4,  4,  4,  7,  2,  5,  2,  2,  5,  5,  5,  6, // Bx
     2,  7,  2, 17,  4,  4,  6,  7,  2,  2,  2,  2,  5,  5,  7,  6, // Cx
     2,  7,  7, 17,  3,  4,  6,  7,  2,  5,  3,  2,  2,  5,  7,  6, // Dx
     2,  7,  2, 17,  4,  4,  6,  7,  2,  2,  2,  2,  5,  5,  7,  6, // Ex
     2,  7,  7, 17,  2,  4,  6,  7,  2,  5,  4,  2,  2,  5,  7,  6, // Fx
};
// clang-format on
constexpr int kTakenBranchCycles = 2;
// Charged on top of the table when T turns the accumulator operation into one on memory.
constexpr int kMemoryOperationCycles = 3;

// Used only as a template argument, so the switch in Address is settled at compile time for each
// instruction.
enum Mode {
    Immediate,
    ZeroPage,
    ZeroPageX,
    ZeroPageY,
    Absolute,
    AbsoluteX,
    AbsoluteY,
    Indirect,  // (zp)
    IndirectX, // (zp,X)
    IndirectY, // (zp),Y
};

// These four work on the record itself and need no writing back, unlike PC and P, which the
// interpreter copies.
uint8_t& A = CpuState.A;
uint8_t& X = CpuState.X;
uint8_t& Y = CpuState.Y;
uint8_t& S = CpuState.S;

// Brings the record's clocks up to `now`, within an instruction that began at `start`. The cycles
// of finished instructions go to the timer's divider, which a burst never takes below 0.
void CatchUp(int32_t start, int32_t now) {
    // Say the burst began at 90 with tcount 0, and the current instruction at 100. At 108 this
    // charges 18: 10 go to the divider and 8 stay in tcount. A second call at 112 charges 4 more,
    // takes nothing from the divider and leaves 12, so an instruction may call this several times.
    Cpu_ChargeMasterCycles(now - CpuState.timestamp);
    CpuState.timer_div -= CpuState.tcount - (now - start);
    CpuState.tcount = now - start;
}

// The ways out to a device. They stay out of line, so that the interpreter is laid out for plain
// memory.

[[gnu::noinline]] uint8_t ReadDevice(int32_t start, int32_t now, uint16_t address) {
    // The handler must find the clock as it stands at this access. PC and P in the record are
    // still those from the start of the burst, or from before it.
    CatchUp(start, now);
    return PCE_Read(Cpu_PhysicalAddress(address));
}

[[gnu::noinline]] void WriteDevice(int32_t start, int32_t now, uint16_t address, uint8_t value) {
    CatchUp(start, now);
    PCE_Write(Cpu_PhysicalAddress(address), value);
}

// One burst. What every instruction needs is kept in members, which become host registers once all
// of this is inlined.
class Interpreter {
public:
    // now_ has its value by then, because members are initialised in the order of their
    // declaration and end_ comes last.
    explicit Interpreter(int32_t cycles) : end_(now_ + cycles) {}

    void Run() {
        CpuState.IRQMaskDelay = CpuState.IRQMask;
        // The end is tested after a step, so even a burst of 0 cycles runs one instruction, and
        // the last one may overshoot.
        for (;; start_ = now_) {
            Step();
            if (now_ >= end_)
                break;
        }
        // start_ has not moved on after the break, so the cycles of the last instruction stay in
        // tcount instead of going to the divider.
        CatchUp(start_, now_);
        CpuState.PC = pc_;
        CpuState.P = p_;
    }

private:
    void Step() {
        CpuState.PDelay = p_;
        p_ &= ~Flag::T; // It lasts for one instruction, which finds it in PDelay.
        const uint8_t opcode = Fetch();
        // The whole cost is charged first, so a device reached by the instruction sees a clock
        // that already includes it.
        Charge(Cpu_CycleTable[opcode]);
        PollCdUnit();
        Execute(opcode);
    }

    void Execute(uint8_t opcode);

    // Time.

    void Charge(int cpuCycles) { now_ += cpuCycles * cycleLength_; }

    // No clock value is below this, so the test in Run succeeds after the current instruction,
    // which still completes.
    void EndBurst() { end_ = INT32_MIN; }

    // A device may have taken time, or raised an interrupt.
    void ReturnFromDevice() {
        // If a handler moved the clock from 108 to 112 and now_ stayed at 108, the next CatchUp
        // would charge -4 and take that time back.
        now_ = CpuState.timestamp;
        EndBurst();
    }

    // CdUnit_Poll, with the clocks brought up to date only if the unit is to run.
    void PollCdUnit() {
        // This runs between the charge and the execution, so the unit catches up before the
        // instruction touches memory.
        if (now_ >= CdUnit_NextEvent) [[unlikely]] {
            CatchUp(start_, now_);
            CdUnit_Run();
            ReturnFromDevice();
        }
        CdUnit_LastPoll = now_;
    }

    // Memory.

    uint8_t Read(uint16_t address) {
        // Opcodes and operands come this way too. Code in a page without a pointer therefore runs
        // one instruction per burst.
        if (const uint8_t* page = CpuState.FastPageR[address >> kBankShift]) [[likely]]
            return page[address & kBankOffsetMask];
        const uint8_t value = ReadDevice(start_, now_, address);
        ReturnFromDevice();
        return value;
    }

    void Write(uint16_t address, uint8_t value) {
        if (uint8_t* page = CpuState.FastPageW[address >> kBankShift]) [[likely]] {
            page[address & kBankOffsetMask] = value;
        } else {
            WriteDevice(start_, now_, address, value);
            ReturnFromDevice();
        }
    }

    uint16_t ReadWord(uint16_t address) {
        const uint8_t* page = CpuState.FastPageR[address >> kBankShift];
        const uint32_t offset = address & kBankOffsetMask;
        // The last byte of a page has its partner in the next page, which may be mapped to an
        // unrelated bank: a word at 0x3FFF takes its high byte from 0x4000.
        if (page && offset != kBankOffsetMask) [[likely]]
            return ReadLe16(page + offset);
        // A separate statement fixes the order. Within one expression the compiler could read the
        // high byte first, which a device might notice.
        const uint8_t low = Read(address);
        return low | Read(address + 1) << 8;
    }

    // A pointer wraps within the zero page.
    uint16_t ReadPointer(uint8_t at) {
        // A pointer at 0xFF has its low byte at 0x20FF and its high byte at 0x2000.
        const uint8_t low = Read(kZeroPage + at);
        return low | Read(kZeroPage + uint8_t(at + 1)) << 8;
    }

    uint8_t Fetch() { return Read(pc_++); }
    // pc_ moves past both bytes first, while ReadWord still gets the old value.
    uint16_t FetchWord() { return ReadWord(std::exchange(pc_, pc_ + 2)); }

    // S names the next free byte, so a push writes and then lowers it, and a pull raises it first.
    // It wraps within the page: a push at 0x00 leaves 0xFF.
    void Push(uint8_t value) { Write(kStackPage + S--, value); }
    uint8_t Pull() { return Read(kStackPage + ++S); }

    void PushWord(uint16_t value) {
        // The high byte goes first and so ends up at the higher address; PullWord meets the low
        // byte first.
        Push(value >> 8);
        Push(value);
    }

    uint16_t PullWord() {
        const uint8_t low = Pull();
        return low | Pull() << 8;
    }

    // Addressing modes. None costs more for crossing a page.

    template <Mode M>
    uint16_t Address() {
        switch (M) {
        // The operand's address, not its value, so that Operand can read every mode alike.
        case Immediate: return pc_++;
        case ZeroPage: return kZeroPage + Fetch();
        // The cast keeps the sum in the zero page: 0xF0 + 0x20 gives 0x2010, not 0x2110.
        case ZeroPageX: return kZeroPage + uint8_t(Fetch() + X);
        case ZeroPageY: return kZeroPage + uint8_t(Fetch() + Y);
        case Absolute: return FetchWord();
        case AbsoluteX: return FetchWord() + X;
        case AbsoluteY: return FetchWord() + Y;
        case Indirect: return ReadPointer(Fetch());
        // X selects the pointer, and the sum wraps because ReadPointer takes a byte. In the next
        // mode Y is added to the pointer's value and can carry into its high byte.
        case IndirectX: return ReadPointer(Fetch() + X);
        case IndirectY: return ReadPointer(Fetch()) + Y;
        }
    }

    template <Mode M>
    uint8_t Operand() {
        return Read(Address<M>());
    }

    // Families of instructions.

    template <Mode M>
    void Load(uint8_t& target) {
        target = SetNZ(p_, Operand<M>());
    }

    template <Mode M>
    void Store(uint8_t value) {
        Write(Address<M>(), value);
    }

    template <Mode M>
    void Compare(uint8_t value) {
        // Only the flags matter here; the difference is dropped.
        Cmp(p_, value, Operand<M>());
    }

    // After SET, the zero-page byte at X stands in for the accumulator.
    template <Binary Operation, Mode M>
    void Accumulate() {
        // Read before T is looked at, so the operand bytes are consumed in both cases.
        const uint8_t operand = Operand<M>();
        // Step has already cleared T in p_, so only PDelay can tell. After SET with X = 0x10, ADC
        // #5 adds 5 to the byte at 0x2010 and leaves A alone.
        if (CpuState.PDelay & Flag::T) [[unlikely]] {
            Charge(kMemoryOperationCycles);
            Write(kZeroPage + X, Operation(p_, Read(kZeroPage + X), operand));
        } else {
            A = Operation(p_, A, operand);
        }
    }

    template <Unary Operation>
    void Modify(uint8_t& target) {
        target = Operation(p_, target);
    }

    template <Unary Operation, Mode M>
    void Modify() {
        // Address moves pc_ past the operand, so it is called once and its result used for both
        // the read and the write.
        const uint16_t address = Address<M>();
        Write(address, Operation(p_, Read(address)));
    }

    template <Binary Operation, Mode M>
    void TestAndModify() {
        const uint16_t address = Address<M>();
        // A serves only as the mask and keeps its value.
        Write(address, Operation(p_, A, Read(address)));
    }

    template <Mode M>
    void Test(uint8_t mask) {
        const uint8_t operand = Operand<M>();
        SetTestFlags(p_, operand, operand & mask);
    }

    template <Mode M>
    void Bit() {
        Test<M>(A);
    }

    template <Mode M>
    void Tst() {
        // The mask is the first byte after the opcode. As an argument it is fetched before Test
        // reads the address that follows it.
        Test<M>(Fetch());
    }

    // Reading the bit also consumes the zero-page address, which leaves pc_ at the branch offset
    // for Branch.
    bool ZeroPageBit(int bit) { return Operand<ZeroPage>() >> bit & 1; }

    void Branch(bool taken) {
        if (taken) {
            // The signed offset counts from the byte after it. For a two-byte branch at 0x4000,
            // 0xFE is -2 and leads from 0x4002 back to 0x4000.
            const int8_t offset = Fetch();
            pc_ += offset;
            Charge(kTakenBranchCycles);
        } else {
            // The offset is skipped without being read.
            ++pc_;
        }
    }

    // Single instructions. Calls push the address of their own last byte.

    void Jsr() {
        const uint16_t target = FetchWord();
        // For a call at 0x4000, pc_ is now 0x4003 and 0x4002 is pushed. RTS adds the 1 back.
        PushWord(pc_ - 1);
        pc_ = target;
    }

    void Bsr() {
        // pc_ is at the offset here, which is already the last byte of the instruction, so nothing
        // is subtracted.
        PushWord(pc_);
        Branch(true);
    }

    // Clearing I may let a waiting interrupt in.
    void SetP(uint8_t value) {
        p_ = value;
        // Any pending line is enough, even a masked one: that costs only an early return, and the
        // decision is left to the caller.
        if (CpuState.IRQlow)
            EndBurst();
    }

    // BRK and RTI, unlike the others that change I, take effect at once.
    void Brk() {
        // The byte after the opcode is skipped: BRK at 0x4000 returns to 0x4002.
        PushWord(pc_ + 1);
        Push(p_ | Flag::B);
        p_ = (p_ & ~Flag::D) | Flag::I;
        CpuState.PDelay |= Flag::I;
        pc_ = ReadWord(kIrq2Vector);
    }

    void Rti() {
        // P was pushed last, so it comes off before the address.
        SetP(Pull());
        CpuState.PDelay = p_;
        pc_ = PullWord();
    }

    void SetSpeed(bool fast) {
        Cpu_SetSpeed(fast);
        // The cached length must follow the new speed. This instruction itself was charged at the
        // old one.
        cycleLength_ = 1 << CpuState.speed_shift;
    }

    void Tam() {
        // Each pass handles the lowest set bit and clears it: 0x05 maps pages 0 and 2 to the bank
        // in A. A mask of 0 maps nothing.
        for (unsigned pages = Fetch(); pages; pages &= pages - 1)
            Cpu_SetMPR(std::countr_zero(pages), A);
    }

    // Of several pages, the highest wins.
    void Tma() {
        // 0x05 has a bit width of 3 and reads MPR[2]. A mask of 0 leaves A alone; without the test
        // it would index -1.
        if (const unsigned pages = Fetch())
            A = CpuState.MPR[std::bit_width(pages) - 1];
    }

    // These bypass the I/O page, with its extra cycle and its latch.
    void StoreToVdc(uint32_t port) {
        // Fetched before the clocks are caught up, since the fetch itself may go to a device and
        // move now_.
        const uint8_t value = Fetch();
        CatchUp(start_, now_);
        Video_VdcWriteST(port, value);
        ReturnFromDevice();
    }

    void StartTransfer(BlockTransfer kind) {
        // Only the set-up happens here, and no byte of the block is copied. The three registers go
        // on the stack, the operands follow as source, destination and length, and the kind is
        // recorded last.
        Push(Y);
        Push(A);
        Push(X);
        CpuState.IBM_SRC = FetchWord();
        CpuState.IBM_DEST = FetchWord();
        CpuState.IBM_LENGTH = FetchWord();
        CpuState.IBM = kind;
        // The two alternating kinds begin at step 0; the others leave the field as it is.
        if (kind == BlockTransfer::Tia || kind == BlockTransfer::Tai)
            CpuState.IBM_ALTERNATE = 0;
        // The burst must stop here, or the next opcode would execute before the block has moved.
        EndBurst();
    }

    // From here on the record's PC and P are out of date until Run writes these copies back.
    uint16_t pc_ = CpuState.PC;
    uint8_t p_ = CpuState.P;
    int32_t cycleLength_ = 1 << CpuState.speed_shift;
    // Must stay above start_ and end_, which are computed from it.
    int32_t now_ = CpuState.timestamp;
    // When this instruction began. The entry into an interrupt counts as part of the first one.
    int32_t start_ = now_ - CpuState.tcount;
    int32_t end_; // of the burst
};

// Opcodes that the chip leaves undefined do nothing, like NOP.
inline void Interpreter::Execute(uint8_t opcode) {
    // Each of the 256 opcodes has a case. A case must consume exactly its operand bytes, or the
    // next step would take an operand for an opcode.
    switch (opcode) {
    case 0x00: Brk(); break;
    case 0x01: Accumulate<Ora, IndirectX>(); break;
    // The exchanges between registers leave the flags alone, unlike the transfers, which go
    // through SetNZ.
    case 0x02: std::swap(X, Y); break;
    case 0x03: StoreToVdc(0); break;
    case 0x04: TestAndModify<Tsb, ZeroPage>(); break;
    case 0x05: Accumulate<Ora, ZeroPage>(); break;
    case 0x06: Modify<Asl, ZeroPage>(); break;
    case 0x07: Modify<Rmb<0>, ZeroPage>(); break;
    // The pushed copy has B set and T clear, since Step has already removed T.
    case 0x08: Push(p_ | Flag::B); break;
    case 0x09: Accumulate<Ora, Immediate>(); break;
    case 0x0A: Modify<Asl>(A); break;
    case 0x0B: break;
    case 0x0C: TestAndModify<Tsb, Absolute>(); break;
    case 0x0D: Accumulate<Ora, Absolute>(); break;
    case 0x0E: Modify<Asl, Absolute>(); break;
    // The high digit of the opcode gives the bit: 0x0F to 0x7F branch if it is clear, 0x8F to 0xFF
    // if it is set.
    case 0x0F: Branch(!ZeroPageBit(0)); break;

    case 0x10: Branch(!(p_ & Flag::N)); break;
    case 0x11: Accumulate<Ora, IndirectY>(); break;
    case 0x12: Accumulate<Ora, Indirect>(); break;
    case 0x13: StoreToVdc(2); break;
    case 0x14: TestAndModify<Trb, ZeroPage>(); break;
    case 0x15: Accumulate<Ora, ZeroPageX>(); break;
    case 0x16: Modify<Asl, ZeroPageX>(); break;
    case 0x17: Modify<Rmb<1>, ZeroPage>(); break;
    case 0x18: p_ &= ~Flag::C; break;
    case 0x19: Accumulate<Ora, AbsoluteY>(); break;
    case 0x1A: Modify<Inc>(A); break;
    case 0x1B: break;
    case 0x1C: TestAndModify<Trb, Absolute>(); break;
    case 0x1D: Accumulate<Ora, AbsoluteX>(); break;
    case 0x1E: Modify<Asl, AbsoluteX>(); break;
    case 0x1F: Branch(!ZeroPageBit(1)); break;

    case 0x20: Jsr(); break;
    case 0x21: Accumulate<And, IndirectX>(); break;
    case 0x22: std::swap(A, X); break;
    case 0x23: StoreToVdc(3); break;
    case 0x24: Bit<ZeroPage>(); break;
    case 0x25: Accumulate<And, ZeroPage>(); break;
    case 0x26: Modify<Rol, ZeroPage>(); break;
    case 0x27: Modify<Rmb<2>, ZeroPage>(); break;
    // Goes through SetP because the pulled value may clear I.
    case 0x28: SetP(Pull()); break;
    case 0x29: Accumulate<And, Immediate>(); break;
    case 0x2A: Modify<Rol>(A); break;
    case 0x2B: break;
    case 0x2C: Bit<Absolute>(); break;
    case 0x2D: Accumulate<And, Absolute>(); break;
    case 0x2E: Modify<Rol, Absolute>(); break;
    case 0x2F: Branch(!ZeroPageBit(2)); break;

    case 0x30: Branch(p_ & Flag::N); break;
    case 0x31: Accumulate<And, IndirectY>(); break;
    case 0x32: Accumulate<And, Indirect>(); break;
    case 0x33: break;
    case 0x34: Bit<ZeroPageX>(); break;
    case 0x35: Accumulate<And, ZeroPageX>(); break;
    case 0x36: Modify<Rol, ZeroPageX>(); break;
    case 0x37: Modify<Rmb<3>, ZeroPage>(); break;
    case 0x38: p_ |= Flag::C; break;
    case 0x39: Accumulate<And, AbsoluteY>(); break;
    case 0x3A: Modify<Dec>(A); break;
    case 0x3B: break;
    case 0x3C: Bit<AbsoluteX>(); break;
    case 0x3D: Accumulate<And, AbsoluteX>(); break;
    case 0x3E: Modify<Rol, AbsoluteX>(); break;
    case 0x3F: Branch(!ZeroPageBit(3)); break;

    case 0x40: Rti(); break;
    case 0x41: Accumulate<Eor, IndirectX>(); break;
    case 0x42: std::swap(A, Y); break;
    case 0x43: Tma(); break;
    case 0x44: Bsr(); break;
    case 0x45: Accumulate<Eor, ZeroPage>(); break;
    case 0x46: Modify<Lsr, ZeroPage>(); break;
    case 0x47: Modify<Rmb<4>, ZeroPage>(); break;
    case 0x48: Push(A); break;
    case 0x49: Accumulate<Eor, Immediate>(); break;
    case 0x4A: Modify<Lsr>(A); break;
    case 0x4B: break;
    // The operand is itself the target, so the address is used without a read.
    case 0x4C: pc_ = Address<Absolute>(); break;
    case 0x4D: Accumulate<Eor, Absolute>(); break;
    case 0x4E: Modify<Lsr, Absolute>(); break;
    case 0x4F: Branch(!ZeroPageBit(4)); break;

    case 0x50: Branch(!(p_ & Flag::V)); break;
    case 0x51: Accumulate<Eor, IndirectY>(); break;
    case 0x52: Accumulate<Eor, Indirect>(); break;
    case 0x53: Tam(); break;
    case 0x54: SetSpeed(false); break;
    case 0x55: Accumulate<Eor, ZeroPageX>(); break;
    case 0x56: Modify<Lsr, ZeroPageX>(); break;
    case 0x57: Modify<Rmb<5>, ZeroPage>(); break;
    case 0x58: SetP(p_ & ~Flag::I); break;
    case 0x59: Accumulate<Eor, AbsoluteY>(); break;
    case 0x5A: Push(Y); break;
    case 0x5B: break;
    case 0x5C: break;
    case 0x5D: Accumulate<Eor, AbsoluteX>(); break;
    case 0x5E: Modify<Lsr, AbsoluteX>(); break;
    case 0x5F: Branch(!ZeroPageBit(5)); break;

    case 0x60: pc_ = PullWord() + 1; break;
    case 0x61: Accumulate<Adc, IndirectX>(); break;
    // Clearing a register sets no flags, whereas loading 0 would set Z.
    case 0x62: A = 0; break;
    case 0x63: break;
    case 0x64: Store<ZeroPage>(0); break;
    case 0x65: Accumulate<Adc, ZeroPage>(); break;
    case 0x66: Modify<Ror, ZeroPage>(); break;
    case 0x67: Modify<Rmb<6>, ZeroPage>(); break;
    case 0x68: A = SetNZ(p_, Pull()); break;
    case 0x69: Accumulate<Adc, Immediate>(); break;
    case 0x6A: Modify<Ror>(A); break;
    case 0x6B: break;
    // The pointer may lie anywhere: one at 0x40FF takes its high byte from 0x4100, with no wrap
    // inside 256 bytes.
    case 0x6C: pc_ = ReadWord(Address<Absolute>()); break;
    case 0x6D: Accumulate<Adc, Absolute>(); break;
    case 0x6E: Modify<Ror, Absolute>(); break;
    case 0x6F: Branch(!ZeroPageBit(6)); break;

    case 0x70: Branch(p_ & Flag::V); break;
    case 0x71: Accumulate<Adc, IndirectY>(); break;
    case 0x72: Accumulate<Adc, Indirect>(); break;
    case 0x73: StartTransfer(BlockTransfer::Tii); break;
    case 0x74: Store<ZeroPageX>(0); break;
    case 0x75: Accumulate<Adc, ZeroPageX>(); break;
    case 0x76: Modify<Ror, ZeroPageX>(); break;
    case 0x77: Modify<Rmb<7>, ZeroPage>(); break;
    case 0x78: p_ |= Flag::I; break;
    case 0x79: Accumulate<Adc, AbsoluteY>(); break;
    case 0x7A: Y = SetNZ(p_, Pull()); break;
    case 0x7B: break;
    // X is added before the pointer is read, so it selects an entry in a table of targets.
    case 0x7C: pc_ = ReadWord(Address<AbsoluteX>()); break;
    case 0x7D: Accumulate<Adc, AbsoluteX>(); break;
    case 0x7E: Modify<Ror, AbsoluteX>(); break;
    case 0x7F: Branch(!ZeroPageBit(7)); break;

    case 0x80: Branch(true); break;
    case 0x81: Store<IndirectX>(A); break;
    case 0x82: X = 0; break;
    case 0x83: Tst<ZeroPage>(); break;
    case 0x84: Store<ZeroPage>(Y); break;
    case 0x85: Store<ZeroPage>(A); break;
    case 0x86: Store<ZeroPage>(X); break;
    case 0x87: Modify<Smb<0>, ZeroPage>(); break;
    case 0x88: Modify<Dec>(Y); break;
    case 0x89: Bit<Immediate>(); break;
    case 0x8A: A = SetNZ(p_, X); break;
    case 0x8B: break;
    case 0x8C: Store<Absolute>(Y); break;
    case 0x8D: Store<Absolute>(A); break;
    case 0x8E: Store<Absolute>(X); break;
    case 0x8F: Branch(ZeroPageBit(0)); break;

    case 0x90: Branch(!(p_ & Flag::C)); break;
    case 0x91: Store<IndirectY>(A); break;
    case 0x92: Store<Indirect>(A); break;
    case 0x93: Tst<Absolute>(); break;
    case 0x94: Store<ZeroPageX>(Y); break;
    case 0x95: Store<ZeroPageX>(A); break;
    case 0x96: Store<ZeroPageY>(X); break;
    case 0x97: Modify<Smb<1>, ZeroPage>(); break;
    case 0x98: A = SetNZ(p_, Y); break;
    case 0x99: Store<AbsoluteY>(A); break;
    // Sets no flags, unlike the transfer from S to X.
    case 0x9A: S = X; break;
    case 0x9B: break;
    case 0x9C: Store<Absolute>(0); break;
    case 0x9D: Store<AbsoluteX>(A); break;
    case 0x9E: Store<AbsoluteX>(0); break;
    case 0x9F: Branch(ZeroPageBit(1)); break;

    case 0xA0: Load<Immediate>(Y); break;
    case 0xA1: Load<IndirectX>(A); break;
    case 0xA2: Load<Immediate>(X); break;
    case 0xA3: Tst<ZeroPageX>(); break;
    case 0xA4: Load<ZeroPage>(Y); break;
    case 0xA5: Load<ZeroPage>(A); break;
    case 0xA6: Load<ZeroPage>(X); break;
    case 0xA7: Modify<Smb<2>, ZeroPage>(); break;
    case 0xA8: Y = SetNZ(p_, A); break;
    case 0xA9: Load<Immediate>(A); break;
    case 0xAA: X = SetNZ(p_, A); break;
    case 0xAB: break;
    case 0xAC: Load<Absolute>(Y); break;
    case 0xAD: Load<Absolute>(A); break;
    case 0xAE: Load<Absolute>(X); break;
    case 0xAF: Branch(ZeroPageBit(2)); break;

    case 0xB0: Branch(p_ & Flag::C); break;
    case 0xB1: Load<IndirectY>(A); break;
    case 0xB2: Load<Indirect>(A); break;
    case 0xB3: Tst<AbsoluteX>(); break;
    case 0xB4: Load<ZeroPageX>(Y); break;
    case 0xB5: Load<ZeroPageX>(A); break;
    case 0xB6: Load<ZeroPageY>(X); break;
    case 0xB7: Modify<Smb<3>, ZeroPage>(); break;
    case 0xB8: p_ &= ~Flag::V; break;
    case 0xB9: Load<AbsoluteY>(A); break;
    case 0xBA: X = SetNZ(p_, S); break;
    case 0xBB: break;
    case 0xBC: Load<AbsoluteX>(Y); break;
    case 0xBD: Load<AbsoluteX>(A); break;
    case 0xBE: Load<AbsoluteY>(X); break;
    case 0xBF: Branch(ZeroPageBit(3)); break;

    case 0xC0: Compare<Immediate>(Y); break;
    case 0xC1: Compare<IndirectX>(A); break;
    case 0xC2: Y = 0; break;
    case 0xC3: StartTransfer(BlockTransfer::Tdd); break;
    case 0xC4: Compare<ZeroPage>(Y); break;
    case 0xC5: Compare<ZeroPage>(A); break;
    case 0xC6: Modify<Dec, ZeroPage>(); break;
    case 0xC7: Modify<Smb<4>, ZeroPage>(); break;
    case 0xC8: Modify<Inc>(Y); break;
    case 0xC9: Compare<Immediate>(A); break;
    case 0xCA: Modify<Dec>(X); break;
    case 0xCB: break;
    case 0xCC: Compare<Absolute>(Y); break;
    case 0xCD: Compare<Absolute>(A); break;
    case 0xCE: Modify<Dec, Absolute>(); break;
    case 0xCF: Branch(ZeroPageBit(4)); break;

    case 0xD0: Branch(!(p_ & Flag::Z)); break;
    case 0xD1: Compare<IndirectY>(A); break;
    case 0xD2: Compare<Indirect>(A); break;
    case 0xD3: StartTransfer(BlockTransfer::Tin); break;
    case 0xD4: SetSpeed(true); break;
    case 0xD5: Compare<ZeroPageX>(A); break;
    case 0xD6: Modify<Dec, ZeroPageX>(); break;
    case 0xD7: Modify<Smb<5>, ZeroPage>(); break;
    case 0xD8: p_ &= ~Flag::D; break;
    case 0xD9: Compare<AbsoluteY>(A); break;
    case 0xDA: Push(X); break;
    case 0xDB: break;
    case 0xDC: break;
    case 0xDD: Compare<AbsoluteX>(A); break;
    case 0xDE: Modify<Dec, AbsoluteX>(); break;
    case 0xDF: Branch(ZeroPageBit(5)); break;

    case 0xE0: Compare<Immediate>(X); break;
    case 0xE1: Accumulate<Sbc, IndirectX>(); break;
    case 0xE2: break;
    case 0xE3: StartTransfer(BlockTransfer::Tia); break;
    case 0xE4: Compare<ZeroPage>(X); break;
    case 0xE5: Accumulate<Sbc, ZeroPage>(); break;
    case 0xE6: Modify<Inc, ZeroPage>(); break;
    case 0xE7: Modify<Smb<6>, ZeroPage>(); break;
    case 0xE8: Modify<Inc>(X); break;
    case 0xE9: Accumulate<Sbc, Immediate>(); break;
    case 0xEA: break; // NOP
    case 0xEB: break;
    case 0xEC: Compare<Absolute>(X); break;
    case 0xED: Accumulate<Sbc, Absolute>(); break;
    case 0xEE: Modify<Inc, Absolute>(); break;
    case 0xEF: Branch(ZeroPageBit(6)); break;

    case 0xF0: Branch(p_ & Flag::Z); break;
    case 0xF1: Accumulate<Sbc, IndirectY>(); break;
    case 0xF2: Accumulate<Sbc, Indirect>(); break;
    case 0xF3: StartTransfer(BlockTransfer::Tai); break;
    // Step has cleared the old T by now, so this one lasts until the next Step moves it into
    // PDelay.
    case 0xF4: p_ |= Flag::T; break;
    case 0xF5: Accumulate<Sbc, ZeroPageX>(); break;
    case 0xF6: Modify<Inc, ZeroPageX>(); break;
    case 0xF7: Modify<Smb<7>, ZeroPage>(); break;
    case 0xF8: p_ |= Flag::D; break;
    case 0xF9: Accumulate<Sbc, AbsoluteY>(); break;
    case 0xFA: X = SetNZ(p_, Pull()); break;
    case 0xFB: break;
    case 0xFC: break;
    case 0xFD: Accumulate<Sbc, AbsoluteX>(); break;
    case 0xFE: Modify<Inc, AbsoluteX>(); break;
    case 0xFF: Branch(ZeroPageBit(7)); break;
    }
}

} // namespace

// Flattening inlines the calls below, except those marked noinline, and so lets the interpreter's
// members live in registers. The temporary object lasts for one burst, and nothing but CpuState
// carries over to the next.
[[gnu::flatten]] void Cpu_ExecuteBurst(int32_t cycles) {
    Interpreter(cycles).Run();
}
