# Sourced by the desktop tests after display.sh: starts the game with a script that logs each frame
# that runs, and whether pad 1 held Right in it, to frames.txt in the test's folder.

report() {
    echo "--- frames"
    tail -n 5 "$folder/frames.txt" 2>/dev/null || true
    echo "--- files"
    find "$folder" -type f | sort
    echo "--- program"
    cat "$folder/program.log" 2>/dev/null || true
}

cp "$cartridge" "$folder/game.pce"
cat >"$folder/frames.lua" <<'LUA'
local log = io.open("frames.txt", "w")
emu.registerafter(function()
    local pad = joypad.get(1)
    log:write(emu.framecount(), pad.Right and " Right" or "", "\n")
    log:flush()
end)
LUA

cd "$folder"
SDL_AUDIODRIVER=dummy ./vorbel -rom game.pce -lua frames.lua >program.log 2>&1 &
pids+=($!)

frames() { if [[ -f frames.txt ]]; then wc -l <frames.txt; else echo 0; fi; }
running() { local before; before=$(frames); sleep 0.3; (($(frames) > before)); }
