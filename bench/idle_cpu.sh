#!/usr/bin/env bash
# What a screen costs while the reader waits on it: the CPU of the reader
# (and of the display server: Xvfb for the window, tmux for the terminal) on
# a static menu (the sound menu) and on an animated one (the opening piece's
# marquee prompt), in a window under Xvfb and in a terminal under tmux.
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]     (defaults: build, 10)
#
# Needs Xvfb, xdotool and tmux (scripts/install-deps test). Prints one line
# per display and screen: percent of one core, averaged over SECONDS.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  tmux -L vlma1-bench kill-server 2>/dev/null || true
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system ticks

# Waits until the trace holds `count` lines containing `text`.
wait_trace() {
  local trace=$1 text=$2 count=$3
  for _ in $(seq 600); do
    local seen
    seen=$(grep -c -- "$text" "$trace" 2>/dev/null) || seen=0
    [ "$seen" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "bench: never saw '$text' in $trace" >&2
  exit 1
}

# measure LABEL PROGRAM_PID SERVER_PID: CPU percent over $seconds.
measure() {
  local a b sa sb
  a=$(cpu "$2"); sa=$(cpu "$3")
  sleep "$seconds"
  b=$(cpu "$2"); sb=$(cpu "$3")
  awk -v l="$1" -v p=$((b - a)) -v s=$((sb - sa)) -v t="$ticks" -v n="$seconds" \
    'BEGIN { printf "%-34s reader %5.2f %%   server %5.2f %%\n", l, 100 * p / t / n, 100 * s / t / n }'
}

# A display of our own for the window.
display=
for n in $(seq 90 120); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# A copy of the issue: a reader that is stopped leaves nothing in the build's.
mkdir "$work/issue"
cp "$build"/issue/*.DAT "$build"/issue/*.BGI "$work/issue/"
cd "$work/issue"

# The window.
trace=$work/window.trace
env DISPLAY="$display" VLMA1_VIDEO=window VLMA1_AUDIO=none VLMA1_TRACE="$trace" "$build/vlma1" >/dev/null 2>&1 &
reader=$!
pids+=("$reader")
wait_trace "$trace" "fade in delay=10" 1
sleep 1
measure "window, sound menu (static)" "$reader" "$xvfb"
window=$(DISPLAY=$display xdotool search --sync --name '^Velmora Magazine #1$' | head -1)
DISPLAY=$display xdotool key --window "$window" Return
wait_trace "$trace" " open VLMA1ANS.DAT" 1
sleep 3
measure "window, opening piece's prompt" "$reader" "$xvfb"
kill "$reader"

# The terminal.
trace=$work/terminal.trace
tmux -L vlma1-bench -f /dev/null new-session -d -x 80 -y 25 \
  "env VLMA1_VIDEO=terminal VLMA1_AUDIO=none VLMA1_TRACE=$trace $build/vlma1"
reader=$(tmux -L vlma1-bench list-panes -F '#{pane_pid}')
server=$(tmux -L vlma1-bench display-message -p '#{pid}')
wait_trace "$trace" "fade in delay=10" 1
sleep 1
measure "terminal, sound menu (static)" "$reader" "$server"
tmux -L vlma1-bench send-keys Enter
wait_trace "$trace" " open VLMA1ANS.DAT" 1
sleep 3
measure "terminal, opening piece's prompt" "$reader" "$server"
