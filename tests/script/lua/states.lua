require "expect"

expect(tostring(movie.mode(), movie.active(), movie.name()), "inactive false ")
expect_error("string expected", movie.play)
expect(movie.rerecordcounting(), true)
movie.rerecordcounting(false)
expect(movie.rerecordcounting(), false)

for _ = 1, 10 do emu.frameadvance() end
memory.writebyte(0x1F0100, 1)
savestate.save(3)
emu.frameadvance()
memory.writebyte(0x1F0100, 2)
expect(emu.framecount(), 11)

savestate.load(io.stdout)
expect_error("0 to 9", savestate.load, 10)
expect_error("0 to 9", savestate.save, -1)
expect(movie.framecount(), 11)

savestate.load(3)
expect(tostring(emu.framecount(), memory.readbyte(0x1F0100), emu.lagged()), "10 1 false")
