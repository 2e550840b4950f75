require "expect"

local function f() end
local function g() end

for _, register in ipairs {emu.registerbefore, emu.registerafter, emu.registerexit, gui.register,
                           savestate.registersave, savestate.registerload} do
  expect(register(f), nil)
  expect_error("function expected", register, 5)
  expect_error("function expected", register)
  expect(register(g), f)
  expect(register(nil), g)
end

expect(input.registerhotkey(1, f), nil)
expect(input.registerhotkey(16, g), nil)
expect_error("requires 1 <= n <= 16, but got n = 17.", input.registerhotkey, 17, f)
expect_error("#2", input.registerhotkey, 1)
expect(input.registerhotkey(1, nil), f)
expect(input.registerhotkey(16, nil), g)

-- Memory hooks have their tables, and nothing that fills them.
for _, access in ipairs {"WRITE", "READ", "EXEC"} do
  for _, cpu in ipairs {"", "_SUB"} do
    local hooks = debug.getregistry()["MEMHOOK_" .. access .. cpu]
    expect(type(hooks), "table")
    expect(next(hooks), nil)
  end
end
