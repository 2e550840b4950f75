require "expect"

expect(tostring(), "")
expect(tostring(1, "x", nil, false), "1 x nil false")
expect(tostring(1 / 3), "0.333333333333")
expect(tostring({1, 2, x = 3}), "{1, 2, x=3}")
expect(tostring({"a", nil, "c"}), "{'a', [3]='c'}")
expect(tostring({["a b"] = 1}, {["1x"] = 2}, {[{}] = {}}), "{a b=1} {['1x']=2} {[{}]={}}")

local t, u = {}, {}
t.self, u.inner = t, {back = u}
expect(tostring(t, u), "{self=table:parent} {inner={back=table:parent^2}}")

-- Functions show their parameters, past constants, nested functions and other locals.
local function busy(first, second, ...)
  local third = {true, 1.5, "text", function(inner) return t, inner end}
  return third
end
expect(tostring(busy), "function(first,second,...)")
expect(tostring(function() end, function(...) end), "function() function(...)")
expect(tostring(emu.registerbefore, memory.readlong), "function(func) function(address)")
expect(tostring(string.gmatch, AND), "function(str,pattern) function(x1 [,x2...])")
expect(tostring(io.stdout.seek, package.loaders[1]), "function([whence][,offset]) function(name)")
assert(tostring(joypad.get):match("^function:%w+$"))

-- A metamethod may format its own value, and one that fails leaves nothing behind.
expect(tostring(setmetatable({1}, {__tostring = function(v) return "<" .. tostring(v) .. ">" end})), "<{1}>")
local holder = {setmetatable({}, {__tostring = function() error("boom") end})}
expect_error("boom", tostring, holder)
holder[1] = 5
expect(tostring(holder), "{5}")

-- Text that does not fit is cut, however the value is built.
expect(tostring(("x"):rep(70000)), "...")
expect(tostring(("x"):rep(40000), ("y"):rep(40000)), ("x"):rep(39995) .. "...")
expect(#tostring(("x"):rep(65533)), 65533)
local deep, wide = {}, {}
for _ = 1, 100000 do deep = {deep} end
for _ = 1, 100 do wide = {wide, wide} end
assert(tostring(deep):match("^{+table:%w+}+$"))
expect(tostring(wide):sub(-3), "...")

local original = setmetatable({t, key = u}, {})
local copy = copytable(original)
assert(copy ~= original and copy[1] == t and copy.key == u)
expect(getmetatable(copy), getmetatable(original))
expect(copytable(nil), nil)
expect_error("table expected", copytable, 5)
expect_error("table expected", copytable)
assert(addressof(t) ~= 0 and addressof(t) ~= addressof(u) and addressof("text") == 0)

expect(print, emu.print)
expect(tostring(SHIFT(1, -4), SHIFT(256, 4), SHIFT(-1, 28), XOR(5, OR(1, 2))), "16 16 15 6")
expect(tostring(BIT(0, 3, 32, -1), BIT(31), BIT()), "9 -2147483648 0")
