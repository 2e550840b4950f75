#!/usr/bin/env bash
# Drives the real program under a virtual display with a window manager, as a user would:
# arrows move the pad, Shift+F3 saves slot 3 and F3 loads it, F12 writes a screenshot and Pause
# stops the frames; the hotkey dialog takes Ctrl+F5 and OK saves it. Usage: keys.sh PROGRAM CARTRIDGE
set -euo pipefail
program=$1
cartridge=$2

for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done

folder=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$folder"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- frames"
    tail -n 5 "$folder/frames.txt" 2>/dev/null || true
    echo "--- files"; find . -type f | sort
    echo "--- program"
    cat "$folder/program.log" 2>/dev/null || true
    exit 1
}

# Waits up to fifteen seconds for a command to succeed: a busy disk can hold up a frame.
eventually() {
    local tries
    for ((tries = 0; tries < 150; tries++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>/dev/null &
pids+=($!)
eventually test -s "$folder/display" || fail "no display"
export DISPLAY=":$(head -n 1 "$folder/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

# The program keeps its files beside itself.
cp "$program" "$folder/vorbel"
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
last_frame() { tail -n 1 frames.txt | cut -d' ' -f1; }

eventually running || fail "no frames run"
window=$(timeout 10 xdotool search --sync --onlyvisible --name 'game' | head -n 1) ||
    fail "no main window"
timeout 10 xdotool windowactivate --sync "$window" || fail "cannot activate the main window"
sleep 0.5

timeout 10 xdotool keydown Right
sleep 0.5
timeout 10 xdotool keyup Right
eventually grep -q ' Right$' frames.txt || fail "Right did not reach the pad"

states() { find . -name '*.nc[0-9]' | wc -l; }
exists() { [[ -n $(find . -name "$1") ]]; }
timeout 10 xdotool key shift+F3
saved_at=$(last_frame)
eventually exists '*.nc3' || fail "Shift+F3 saved no state in slot 3"
sleep 1
timeout 10 xdotool key F3
# Loading goes back to the frame of the save.
went_back() {
    awk -v at="$saved_at" 'NR > 1 && $1 < previous && $1 <= at + 10 { found = 1 }
        { previous = $1 } END { exit !found }' frames.txt
}
eventually went_back || fail "F3 did not load slot 3"
(($(states) == 1)) || fail "F3 saved as well"

timeout 10 xdotool key F12
eventually exists '*.png' || fail "F12 wrote no screenshot"

timeout 10 xdotool key Pause
sleep 0.2
running && fail "Pause did not pause"
timeout 10 xdotool key Pause
eventually running || fail "a second Pause did not resume"
# In the hotkey dialog the keys are captured instead: Ctrl+F5 into the first row of the Movie page,
# Escape into the other four, and the focus comes to OK.
timeout 10 xdotool key alt+c
sleep 0.5
timeout 10 xdotool key h
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Hotkey Configuration$' | head -n 1) ||
    fail "no hotkey dialog"
timeout 10 xdotool windowactivate --sync "$dialog" || fail "cannot activate the hotkey dialog"
timeout 10 xdotool key --delay 150 Down Tab ctrl+F5 Escape Escape Escape Escape Return
saved_hotkey() {
    grep -qx 'PlayMovieFromBeginning=116' vorbel.ini && grep -qx 'PlayMovieFromBeginning MOD=2' vorbel.ini &&
        grep -qx 'ToggleReadOnly=27' vorbel.ini
}
eventually saved_hotkey || fail "the hotkey dialog did not save Ctrl+F5"
echo "PASS"
