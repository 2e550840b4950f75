#!/usr/bin/env bash
# exit.sh PROGRAM CARTRIDGE: uses the real program in a display of its own, as a user would,
# and checks that leaving it through File > Exit keeps all that the user made: the recording to
# its last frame, a capture that can be played, what the script does on its way out, and the
# configuration.
set -euo pipefail
program=$1
cartridge=$2

source "$(dirname "$0")/display.sh"
report() { [[ -f $folder/log.txt ]] && tail -n 60 "$folder/log.txt"; }

cp "$cartridge" "$folder/demo.pce"

cat >"$folder/exit.lua" <<EOF
emu.registerexit(function()
    local file = io.open("$folder/exited.txt", "w")
    file:write(emu.framecount())
    file:close()
end)
EOF

# The system's message bus and font libraries keep memory to the end, where the leak checker of a
# sanitized build cannot follow it.
printf 'leak:libdbus-1\nleak:libfontconfig\n' >"$folder/leaks.txt"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$folder/leaks.txt

SDL_AUDIODRIVER=dummy "$folder/vorbel" "$folder/demo.pce" -lua "$folder/exit.lua" \
    >"$folder/log.txt" 2>&1 &
vorbel=$!
pids+=($vorbel)

focus '^Vorbel svn211 demo$'
focus '^exit\.lua$'
focus '^Vorbel svn211 demo$'
press key shift+l # Record Movie
focus '^Record movie$'
press type --delay 10 "$folder/run.mc2"
press key Return

focus '^Vorbel svn211 demo$'
press key alt+f
sleep 0.5
press key a # Record &AVI...
focus '^Avi Thingy$'
press type --delay 10 "$folder/run.avi"
press key Return
focus '^Video Compression$'
press key Return
sleep 2 # two seconds of play

focus '^Vorbel svn211 demo$'
press key alt+f
sleep 0.5
press key x # E&xit
timeout 20 tail --pid "$vorbel" -f /dev/null || fail "the program did not end"
wait "$vorbel" || fail "the program ended with $?"

[[ -f $folder/exited.txt ]] || fail "the script's exit function did not run"
frames=$(cat "$folder/exited.txt")
((frames > 30)) || fail "only $frames frames ran"
recorded=$(grep -c '^|' "$folder/run.mc2") || fail "no movie was recorded"
((recorded == frames)) || fail "$frames frames ran, but the movie holds $recorded"

pictures=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
    -of csv=p=0 "$folder/run.avi") || fail "the capture cannot be read"
((pictures > 30)) || fail "the capture holds $pictures pictures"

grep -qx "Recent ROM 1=$folder/demo.pce" "$folder/vorbel.ini" || fail "the ini file lacks the game"
grep -qx "Recent Movie 1=$folder/run.mc2" "$folder/vorbel.ini" || fail "the ini file lacks the movie"
