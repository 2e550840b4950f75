#!/usr/bin/env bash
# keys.sh PROGRAM CARTRIDGE: uses the real program in a display of its own, as a user would, and
# checks its keys: arrows move the pad, Shift+F3 saves slot 3 and F3 loads it, Shift+F10 saves
# slot 0, Tab runs fast, F12 writes a screenshot and Pause stops the frames; the hotkey dialog takes
# Ctrl+F5 and OK saves it.
set -euo pipefail
program=$1
cartridge=$2

source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/frames.sh"
last_frame() { tail -n 1 frames.txt | cut -d' ' -f1; }

eventually running || fail "no frames run"
focus ' game$'
sleep 0.5

press keydown Right
sleep 0.5
press keyup Right
eventually grep -q ' Right$' frames.txt || fail "Right did not reach the pad"

states() { find . -name '*.nc[0-9]' | wc -l; }
exists() { [[ -n $(find . -name "$1") ]]; }
press key shift+F3
saved_at=$(last_frame)
eventually exists '*.nc3' || fail "Shift+F3 saved no state in slot 3"
sleep 1
press key F3
# Loading goes back to the frame of the save.
went_back() {
    awk -v at="$saved_at" 'NR > 1 && $1 < previous && $1 <= at + 10 { found = 1 }
        { previous = $1 } END { exit !found }' frames.txt
}
eventually went_back || fail "F3 did not load slot 3"
(($(states) == 1)) || fail "F3 saved as well"

# Tab and F10 are the window's own keys elsewhere; here they are hotkeys.
press key shift+F10
eventually exists '*.nc0' || fail "Shift+F10 saved no state in slot 0"
frames_in_a_second() {
    local before
    before=$(frames)
    sleep 1
    echo $(($(frames) - before))
}
normal=$(frames_in_a_second)
press keydown Tab
fast=$(frames_in_a_second)
press keyup Tab
echo "Tab: $fast frames in a second, $normal without it"
((fast > 2 * normal)) || fail "Tab ran $fast frames in a second, against $normal without it"

press key F12
eventually exists '*.png' || fail "F12 wrote no screenshot"

press key Pause
sleep 0.2
running && fail "Pause did not pause"
press key Pause
eventually running || fail "a second Pause did not resume"

# In the hotkey dialog the keys are captured instead: Ctrl+F5 into the first row of the Movie page,
# Escape into the other four, and the focus comes to OK.
press key alt+c
sleep 0.5
press key h
focus '^Hotkey Configuration$'
press key --delay 150 Down Tab ctrl+F5 Escape Escape Escape Escape Return
saved_hotkey() {
    grep -qx 'PlayMovieFromBeginning=116' vorbel.ini &&
        grep -qx 'PlayMovieFromBeginning MOD=2' vorbel.ini &&
        grep -qx 'ToggleReadOnly=27' vorbel.ini
}
eventually saved_hotkey || fail "the hotkey dialog did not save Ctrl+F5"
