# Sourced by the desktop tests: a folder of the test's own, a virtual display with a window
# manager, and waiting for what a busy machine may hold up. Everything started here ends with the
# test. A test defines `report` to add what it knows to a failure.

for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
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

report() { :; }
fail() {
    echo "FAIL: $*"
    report
    exit 1
}

# Waits up to thirty seconds for a command to succeed: a busy machine can hold up a frame or a
# window.
eventually() {
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Gives the keyboard to a visible window whose title matches. Windows come and go meanwhile, and
# xdotool gives up on one that went while it looked, or can wait for ever on one that is gone.
activate() {
    local window
    window=$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) &&
        [[ -n $window ]] && timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null
}
windows() {
    local window
    for window in $(timeout 5 xdotool search --name . 2>/dev/null); do
        printf '"%s" ' "$(timeout 5 xdotool getwindowname "$window" 2>/dev/null)"
    done
}
focus() { eventually activate "$1" || fail "no window \"$1\" among $(windows)"; }

# xdotool with a bound on its time.
press() { timeout 10 xdotool "$@"; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>/dev/null &
pids+=($!)
eventually test -s "$folder/display" || fail "no display"
export DISPLAY=":$(head -n 1 "$folder/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
# A window that maps before the window manager has taken the display over may never be shown.
wm_ready() { timeout 5 xdotool get_desktop >/dev/null 2>&1; }
eventually wm_ready || fail "no window manager"

# The program keeps its files beside itself.
cp "$program" "$folder/vorbel"
