require "expect"
local ram = 0x1F0100

memory.writedword(ram, 0xFFFFFFFF)
expect(memory.readdword(ram), 4294967295)
expect(memory.readdwordsigned(ram), -1)
memory.writeword(ram + 1, 0x18001)
memory.writebyte(ram + 0x200000, 0x17F)
expect(tostring(memory.readbyterange(ram, 4)), "{127, 1, 128, 255}")
expect(tostring(memory.readbyterange(ram + 3, -2)), "{1, 128}")
expect(tostring(memory.readbyterange(ram, 0)), "{}")
expect(tostring(memory.readbytesigned(ram), memory.readbytesigned(ram + 2)), "127 -128")
expect(tostring(memory.readword(ram + 1), memory.readshortsigned(ram + 1)), "32769 -32767")
expect(memory.readword(0x1FFFFF), memory.readbyte(0x1FFFFF) + 256 * memory.readbyte(0))

expect_error("range too long", memory.readbyterange, 0, -2 ^ 40)
expect_error("number expected", memory.writebyte, ram)
expect(memory.getregister("main.pc"), nil)
