# Shell functions for driving the program's window on an X display, sourced by the end-to-end
# test and the screenshot scripts. Each wait is for a condition, with a deadline in seconds.
# Needs DISPLAY, xdotool, xwininfo and ImageMagick. Sets: program_pid, window, window_x, window_y.

# begin_session: a scratch folder $shot_dir, with $frame_file named in it, removed when the script
# exits, when the program started by start_program is also ended if it is still running.
begin_session() {
    shot_dir=$(mktemp -d)
    frame_file="$shot_dir/frames"
    program_pid=
    trap '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null; rm -rf "$shot_dir"' EXIT
}

# step TEXT: prints the step a script is at; a failure names it if the program has ended by then.
step() {
    current_step=$*
    echo "-- $*"
}

# For tests: report a failure and stop. For tools: report an error on stderr and stop.
fail() {
    if program_gone; then
        echo "FAIL: the program ended during the step \"${current_step:-start}\" ($*)"
    else
        echo "FAIL: $*"
    fi
    exit 1
}
die() {
    echo "error: $*" >&2
    exit 1
}

# Runs a command until it succeeds; fails once the deadline passes, or at once when the program
# started by start_program has ended (unless that is what is waited for).
wait_for() {
    local deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$1" != program_ended ] && program_gone && return 1
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

find_program_window() {
    window=$(xdotool search --name '^Orlavane$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

# start_program STDOUT STDERR COMMAND [ARG...]: starts the command in the background, its output
# going to the two files, and waits for the program's window.
start_program() {
    local out=$1 err=$2
    shift 2
    "$@" >"$out" 2>"$err" &
    program_pid=$!
    wait_for 15 find_program_window || return 1
    local info
    info=$(xwininfo -id "$window")
    window_x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    window_y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
# True when a program was started and is no longer running (and not ended on purpose).
program_gone() { [ -n "${program_pid:-}" ] && ! program_running; }

# end_program [SECONDS]: presses Esc, waits (10 s by default) for the process to end and returns
# its exit status, or 124 if it is still running.
end_program() {
    key Escape
    wait_for "${1:-10}" program_ended || return 124
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    return "$status"
}

# shot_to FILE: saves a screenshot of the window as FILE. import waits for ever on a window that
# has gone, so the window is looked up first, and import gets a deadline all the same.
shot_to() {
    program_gone && return 1
    xwininfo -id "$window" >/dev/null 2>&1 || return 1
    timeout 20 import -window "$window" "$1" 2>/dev/null
}

# shot: saves a screenshot in $shot_dir under a new name and prints the path.
shot() {
    local file
    file=$(mktemp "$shot_dir/shot-XXXXXX.png")
    shot_to "$file" && echo "$file"
}

pixels() { convert "$1" rgb:- | md5sum | cut -d' ' -f1; }
same_picture() { [ "$(pixels "$1")" = "$(pixels "$2")" ]; }
changes_from() { local now; now=$(shot) && ! same_picture "$1" "$now"; }
equals() { local now; now=$(shot) && same_picture "$1" "$now"; }

# count_colour FILE #rrggbb: the number of pixels of exactly that colour.
count_colour() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

has_green() { local s; s=$(shot) && [ "$(count_colour "$s" '#00ff00')" -gt 50 ]; }

# wait_still: waits until two screenshots a moment apart are identical and prints the last one.
wait_still() {
    local deadline=$(($(date +%s) + 10)) a b
    a=$(shot) || return 1
    while :; do
        sleep 0.2
        b=$(shot) || return 1
        same_picture "$a" "$b" && { echo "$b"; return 0; }
        [ "$(date +%s)" -ge "$deadline" ] && return 1
        a=$b
    done
}

key() { xdotool key --window "$window" "$@" 2>/dev/null; }

# drag BUTTON DX DY: presses in the middle of the window, moves by (DX, DY) in steps, releases.
drag() {
    local x=$((window_x + 128)) y=$((window_y + 128)) i
    xdotool mousemove "$x" "$y" mousedown "$1" 2>/dev/null
    for i in 1 2 3 4; do
        xdotool mousemove "$((x + $2 * i / 4))" "$((y + $3 * i / 4))" 2>/dev/null
        sleep 0.05
    done
    xdotool mouseup "$1" 2>/dev/null
}

# Frames the program has drawn, and the bytes of heap it has in use, as written by the preloaded
# frame probe (tests/frame_probe.cpp) to the file $frame_file; 0 before the first count.
frames_drawn() { local n; read -r n _ 2>/dev/null <"$frame_file" && echo "$n" || echo 0; }
heap_kib() { local _n bytes; read -r _n bytes 2>/dev/null <"$frame_file" && echo $((bytes / 1024)) || echo 0; }
frames_at_least() { [ "$(frames_drawn)" -ge "$1" ]; }

# wait_for_frames N: waits until the program has drawn N frames, however slowly they come (a busy
# machine may draw a tenth as many a second); fails only when the count stands still for a minute
# or the program has ended.
wait_for_frames() {
    local last seen stalled_since now
    last=$(frames_drawn)
    stalled_since=$(date +%s)
    until frames_at_least "$1"; do
        program_gone && return 1
        now=$(date +%s)
        seen=$(frames_drawn)
        if [ "$seen" != "$last" ]; then
            last=$seen
            stalled_since=$now
        elif [ $((now - stalled_since)) -ge 60 ]; then
            return 1
        fi
        sleep 0.05
    done
}

# Resident memory of the program in KiB.
resident_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status"; }
