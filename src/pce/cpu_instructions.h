#pragma once

#include <cstdint>

// Executes a burst of instructions: the first, and then more until `cycles` have passed or one of
// them does something that could bring an interrupt, such as touching a device or clearing I. That
// keeps interrupts, the timer and the slice out of the interpreter's loop.
//
// The last instruction's cycles are left in tcount, for the caller to give to the timer. If it was
// a block transfer, that is set up and the caller moves its bytes.
void Cpu_ExecuteBurst(int32_t cycles);
