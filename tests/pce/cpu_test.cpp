/*
 * Runs short machine-code programs from a made-up card one instruction at a time and compares
 * registers, memory and cycle counts with worked-out values. Start loads the card and brings the
 * CPU to a known point, so tests set flags, the accumulator, RAM and interrupt lines after it, not
 * before. Step then advances the emulator and takes the elapsed time from its timestamp. The CPU
 * and RAM are globals of the emulator, which is why tests can change them directly between steps.
 */
#include "pce/cpu.h"
#include "pce/memory.h"
#include "support/console.h"

#include <gtest/gtest.h>

namespace {

struct Cpu : testing::Test {
    // Stops in fast mode before `code`, at 0xE001, with X = 2, Y = 3 and the usual mapping.
    void Start(Bytes code) {
        // CSH is run by the Step below, so the cycles measured later are those of fast mode.
        code.insert(code.begin(), 0xD4);
        Bytes card = Console::CardWith(code);
        card[0x1FF7] = 0xF1, card[0x1FF9] = 0xF2, card[0x1FFB] = 0xF3; // IRQ2, IRQ1, timer
        // NOPs from 0xF000 to 0xF3FF give the three interrupt handlers something harmless to run.
        std::fill(&card[0x1000], &card[0x1400], 0xEA);
        ASSERT_TRUE(console.Load(card));
        Step();
        Cpu_SetMPR(0, 0xFF);
        Cpu_SetMPR(1, 0xF8);
        cpu.X = 2, cpu.Y = 3, cpu.S = 0xFF;
    }

    // Runs one instruction and gives its cycles.
    int Step() {
        const int32_t start = cpu.timestamp;
        // A block transfer can take several runs of the CPU. Looping until none is in progress
        // makes it count as one instruction.
        do {
            cpu.count = 0;
            Cpu_Run(1);
        } while (cpu.IBM != BlockTransfer::None);
        return cpu.timestamp - start;
    }

    Console console;
    HuC6280& cpu = CpuState;
};

// The top three bits of these opcodes choose the operation and the other five the mode.
TEST_F(Cpu, EveryOperationInEveryMode) {
    // Apart from the immediate one, the operands all lead to BaseRAM[0x40]. For example 0x0E + X
    // is 0x10, where the pointer 0x2040 lies, and the pointer 0x203D at 0x12 plus Y is 0x2040 too.
    const struct {
        Bytes code;
        int cycles;
    } modes[] = {{{0x01, 0x0E}, 7},       {{0x05, 0x40}, 4},       {{0x09, 0x35}, 2},
                 {{0x0D, 0x40, 0x20}, 5}, {{0x11, 0x12}, 7},       {{0x12, 0x10}, 7},
                 {{0x15, 0x3E}, 4},       {{0x19, 0x3D, 0x20}, 5}, {{0x1D, 0x3E, 0x20}, 5},
                 {{0x06, 0x40}, 6},       {{0x0E, 0x40, 0x20}, 7}, {{0x16, 0x3E}, 6},
                 {{0x1E, 0x3E, 0x20}, 7}};
    // With A = 0x56, the operand 0x35 and the carry set.
    const uint8_t accumulated[] = {0x77, 0x14, 0x63, 0x8C, 0x56, 0x35, 0x56, 0x21};
    // Operations 4 and 5 load or store here instead of modifying, so their zeros mark opcodes to
    // skip.
    const uint8_t modified[] = {0x6A, 0x6B, 0x1A, 0x9A, 0, 0, 0x34, 0x36};
    for (int operation = 0; operation < 8; ++operation) {
        for (auto [code, cycles] : modes) {
            const bool modifies = code[0] & 4 && code[0] & 2;
            code[0] |= operation << 5;
            // 0x89 would be a store to an immediate by the pattern, but it is a BIT instruction.
            if (code[0] == 0x89 || (modifies && !modified[operation]))
                continue;
            SCOPED_TRACE(int(code[0]));
            Start(code);
            BaseRAM[0x10] = 0x40, BaseRAM[0x12] = 0x3D, BaseRAM[0x11] = BaseRAM[0x13] = 0x20;
            BaseRAM[0x40] = 0x35, cpu.A = 0x56, cpu.P |= Flag::C;
            EXPECT_EQ(Step(), cycles);
            EXPECT_EQ(cpu.PC, 0xE001 + code.size());
            EXPECT_EQ(cpu.A, modifies ? 0x56 : accumulated[operation]);
            EXPECT_EQ(BaseRAM[0x40], modifies ? modified[operation] : operation == 4 ? 0x56 : 0x35);
        }
    }
}

TEST_F(Cpu, BranchesAndSingleBits) {
    for (int n = 0; n < 8; ++n) {
        const uint8_t flag = std::array<uint8_t, 4>{0x80, 0x40, 0x01, 0x02}[n / 2];
        for (const int set : {0, 1}) {
            Start({uint8_t(0x10 | n << 5), 0x10});
            // A clear flag is tested with the other three set, so a branch that looks at the wrong
            // flag is caught.
            cpu.P = set ? flag : ~flag & 0xC3;
            EXPECT_EQ(Step(), set == n % 2 ? 4 : 2);
            EXPECT_EQ(cpu.PC, set == n % 2 ? 0xE013 : 0xE003);

            const uint8_t row = set << 7 | n << 4; // SMB or RMB, then BBS or BBR
            // 0xFB is -5: the second instruction ends at 0xE006, and the branch taken leads back
            // to 0xE001.
            Start({uint8_t(row | 0x07), 0x40, uint8_t(row | 0x0F), 0x40, 0xFB});
            BaseRAM[0x40] = set ? 0 : 0xFF;
            EXPECT_EQ(Step() + Step(), 7 + 8);
            EXPECT_EQ(BaseRAM[0x40], uint8_t(set ? 1 << n : ~(1 << n)));
            EXPECT_EQ(cpu.PC, 0xE001);
        }
    }
}

TEST_F(Cpu, ShortPrograms) {
    // In the SET case, the first ADC adds 5 to the zero-page byte at X = 2 and leaves A at 0. The
    // next makes A 1, and the last adds that byte: 6.
    const struct {
        const char* what;
        Bytes code;
        int steps, a, cycles;
    } cases[] = {
        {"decimal 58 + 46", {0xF8, 0xA9, 0x58, 0x69, 0x46}, 3, 0x04, 6},
        {"decimal 40 - 13", {0xF8, 0x38, 0xA9, 0x40, 0xE9, 0x13}, 4, 0x27, 8},
        {"SET lasts for one", {0xF4, 0x69, 5, 0x69, 1, 0x65, 2}, 4, 6, 13},
        {"TMA takes the highest", {0x43, 0x03}, 1, 0xF8, 4},
        {"SXY, SAX", {0x02, 0x22}, 2, 3, 6},
        {"BSR pushes its last byte", {0x44, 0, 0x68}, 2, 0x02, 12},
        // The step that ends a transfer has cycles left for the load that follows.
        {"TII", {0x73, 1, 0xE0, 0x40, 0x20, 3, 0, 0xA5, 0x42}, 1, 0xE0, 39},
        {"TDD", {0xC3, 3, 0xE0, 0x42, 0x20, 3, 0, 0xA5, 0x40}, 1, 0xC3, 39},
        {"TIN", {0xD3, 1, 0xE0, 0x40, 0x20, 3, 0, 0xA5, 0x40}, 1, 0xE0, 39},
        {"TIA", {0xE3, 1, 0xE0, 0x40, 0x20, 3, 0, 0xA5, 0x41}, 1, 0x01, 39},
        {"TAI", {0xF3, 1, 0xE0, 0x40, 0x20, 3, 0, 0xA5, 0x42}, 1, 0xF3, 39},
        {"CSL", {0x54, 0x1A}, 2, 1, 11},
        {"the VCE steals a cycle", {0xAD, 0x00, 0x04}, 1, 0xFF, 6},
    };
    for (const auto& [what, code, steps, a, cycles] : cases) {
        Start(code);
        int taken = 0;
        for (int step = 0; step < steps; ++step)
            taken += Step();
        EXPECT_EQ(cpu.A, a) << what;
        EXPECT_EQ(taken, cycles) << what;
    }
}

TEST_F(Cpu, AnInterruptWaitsOneInstructionAfterCliAlsoAcrossAState) {
    // With several lines up the timer goes before IRQ1, and IRQ1 before IRQ2: 7 leads to 0xF300, 3
    // to 0xF200.
    for (const auto& [lines, handler] : {std::pair{7, 0xF300}, {3, 0xF200}, {1, 0xF100}}) {
        Start({0x58, 0xEA, 0xEA});
        cpu.IRQlow = lines;
        Step();
        ASSERT_TRUE(console.LoadState(console.SaveState()));
        Step();
        EXPECT_EQ(cpu.PC, 0xE003);
        EXPECT_EQ(Step(), 8);
        EXPECT_EQ(cpu.PC, handler);
    }
}

TEST_F(Cpu, TheTimerStepsEvery1024Cycles) {
    Start({0x80, 0xFE});
    PCE_Write(0x1FEC00, 1);
    PCE_Write(0x1FEC01, 1);
    int cycles = 0;
    // A reload value of 1 takes two steps to run out, hence 2048 cycles. The limit turns a timer
    // that stays silent into a failure instead of a hang.
    while (!cpu.IRQlow && cycles < 5000)
        cycles += Step();
    EXPECT_EQ(cycles, 2048);
    PCE_Read(0x1FF402);
    EXPECT_EQ(cpu.IRQlow, 0u);
}

} // namespace
