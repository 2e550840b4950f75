require "expect"

local buttons = {Run = true, Up = 0, Left = false}
expect(joypad.set(5, buttons), buttons)
local held = joypad.get(5)
expect(tostring(held.Run, held.Up, held.Left, held.I), "1 1 nil nil")
expect(next(joypad.get(4)), nil)
expect_error("1 to 5", joypad.get, 0)
expect_error("1 to 5", joypad.set, 6, {})
expect_error("table expected", joypad.set, 1)

expect(stylus.read(7, 8), 8)
expect(stylus.read(), stylus.read)
