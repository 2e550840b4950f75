require "expect"

local function program(channel, registers)
  memory.writebyte(0x1FE800, channel)
  for register, value in pairs(registers) do memory.writebyte(0x1FE800 + register, value) end
end
program(0, {0xFF, 0xFC, 0x01, 0x9F, 0xFF})
program(3, {0xFF, 0, 0, 0x00, 0xFF, [7] = 0x85})
program(4, {0xFF, 0, 0, 0xDB, 0xDF, 9, 0x85})

local channels = sound.get().channel
expect(#channels, 6)

local tone = channels[1]
expect(tostring(tone.volume, tone.panpot, #tone.waveform, tone.dda), "1 0.5 32 nil")
expect_near(tone.frequency, 220.20)
expect_near(tone.midikey, 57.016)

local off = channels[4]
expect(tostring(off.noise, off.waveform, off.regs.frequency), "nil nil 0")
expect_near(off.frequency, 27.31)

-- 6 dB down on the right and 12 dB on the left.
local noise = channels[5]
expect(tostring(noise.noise, noise.dda), "5 9")
expect(tostring(noise.regs.volume, noise.regs.leftvolume, noise.regs.rightvolume), "27 13 15")
expect_near(noise.volume, 0.376)
expect_near(noise.panpot, 0.666)
