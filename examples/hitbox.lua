-- For the demo cartridge: shows where the ship is, how fast it flies, and its hit box.

local SHIP_X, SHIP_Y = 0x1F0000, 0x1F0001 -- the first two bytes of the console's RAM
local SHIP_SIZE = 16

local x, y = memory.readbyte(SHIP_X), memory.readbyte(SHIP_Y)
local dx, dy = 0, 0

-- Measured once a frame. The drawing below also runs while the game is paused.
emu.registerafter(function()
  local new_x, new_y = memory.readbyte(SHIP_X), memory.readbyte(SHIP_Y)
  x, y, dx, dy = new_x, new_y, new_x - x, new_y - y
end)

gui.register(function()
  agg.lineWidth(1)
  agg.lineColor(gui.parsecolor("green"))
  agg.fillColor(gui.parsecolor("#00FF0040"))
  agg.rectangle(x, y, x + SHIP_SIZE, y + SHIP_SIZE)

  gui.text(4, 210, ("x %d (%+d)  y %d (%+d)"):format(x, dx, y, dy))
end)
