#!/usr/bin/env bash
# watches.sh PROGRAM CARTRIDGE: uses the real program in a display of its own, as a user would,
# and checks that File > Exit asks about a watch list that was changed, with its window open or
# closed: Cancel keeps the program, No leaves the list, and Yes saves it to its file and exits.
set -euo pipefail
program=$1
cartridge=$2

source "$(dirname "$0")/display.sh"
report() {
    echo "--- list"
    cat "$folder/list.wch" 2>/dev/null || true
    echo "--- program"
    tail -n 30 "$folder/program.log" 2>/dev/null || true
}

cp "$cartridge" "$folder/demo.pce"
cd "$folder"
printf 'leak:libdbus-1\nleak:libfontconfig\n' >leaks.txt
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$folder/leaks.txt

# The game opens the most recent list, and with it the RAM Watch window.
start() {
    SDL_AUDIODRIVER=dummy ./vorbel demo.pce >>program.log 2>&1 &
    vorbel=$!
    pids+=($vorbel)
    focus '^ RAM Watch$'
}
add_watch() { # address, notes
    focus '^ RAM Watch$'
    press key n
    focus '^ Edit Watch$'
    press type --delay 10 "$1"
    press key Tab
    press type --delay 10 "$2"
    press key Return
    focus '^ RAM Watch$'
}
choose_exit() {
    focus '^Vorbel svn211 demo$'
    press key alt+f
    sleep 0.5
    press key x # E&xit
    focus '^Ram Watch$' # "Save Changes?"
}
ended() {
    timeout 20 tail --pid "$vorbel" -f /dev/null || fail "the program did not end"
    wait "$vorbel" || fail "the program ended with $?"
}

printf '[RamWatch]\nAutoRWLoad=1\n' >vorbel.ini
start
add_watch 1f0000 ship
press key Escape # closes the window; the list stays
eventually test -z "$(timeout 5 xdotool search --onlyvisible --name '^ RAM Watch$' 2>/dev/null)" ||
    fail "the RAM Watch window did not close"
choose_exit
press key Escape # Cancel
sleep 1
kill -0 "$vorbel" 2>/dev/null || fail "Cancel ended the program"
choose_exit
press key n
ended
[[ ! -e list.wch ]] || fail "No saved a list"

printf '\n1\n00000\t001F0010\tb\th\t0\tlives\n' >list.wch
printf '[RamWatch]\nAutoRWLoad=1\n[Watches]\nRecent Watch 1=%s\n' "$folder/list.wch" >vorbel.ini
start
add_watch 1f0000 ship
choose_exit
press key y
ended
printf '\n2\n00000\t001F0010\tb\th\t0\tlives\n00001\t001F0000\tb\ts\t0\tship\n' |
    cmp -s - list.wch || fail "Yes saved another list"
