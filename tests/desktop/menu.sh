#!/usr/bin/env bash
# menu.sh PROGRAM CARTRIDGE: uses the real program in a display of its own, as a user would, and
# checks that the menu bar has the keys only while one of its menus is open, and that no frame runs
# meanwhile: after a lone Alt, Alt+F and Escape, F10, and a menu opened and closed with the mouse,
# the frames run and Right reaches the pad.
set -euo pipefail
program=$1
cartridge=$2

source "$(dirname "$0")/display.sh"
source "$(dirname "$0")/frames.sh"

# Holds Right for a moment and looks for it in the frames that ran meanwhile.
right_reaches_the_pad() {
    local from
    from=$(($(frames) + 1))
    press keydown Right
    sleep 0.5
    press keyup Right
    tail -n "+$from" frames.txt | grep -q ' Right$'
}
the_game_has_the_keys() {
    eventually running || fail "no frames run after $1"
    right_reaches_the_pad || fail "Right did not reach the pad after $1"
}
a_menu_stops_the_frames() {
    sleep 0.5
    running && fail "frames run while $1 is open"
    return 0
}

eventually running || fail "no frames run"
focus ' game$'
sleep 0.5
the_game_has_the_keys "the start"

press key alt
sleep 0.5
the_game_has_the_keys "a lone Alt"

press key alt+f
a_menu_stops_the_frames "the File menu"
press key Escape
sleep 0.5
the_game_has_the_keys "Alt+F and Escape"

press key F10 # loads slot 0, which is empty
sleep 0.5
the_game_has_the_keys "F10"

# File's title is at the left of the bar, and the picture's right half stays clear of its menu.
window=$(timeout 5 xdotool search --onlyvisible --name ' game$' | head -n 1)
press mousemove --window "$window" 15 8 click 1
a_menu_stops_the_frames "a menu opened with the mouse"
press mousemove --window "$window" 220 200 click 1
sleep 0.5
the_game_has_the_keys "a menu closed with a click on the picture"
