#!/usr/bin/env bash
# Measures the real program under the X server named by DISPLAY (or a private Xvfb):
#   start to first paint (median of RUNS starts), resident memory after the read-out, and the
#   CPU the idle window takes over IDLE_SECONDS.
# usage: scripts/bench-window.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
idle_seconds=${3:-30}
program="$build/bin/keyloom"
[ -x "$program" ] || { echo "no $program: build first"; exit 1; }

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    Xvfb :88 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=:88
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
export GDK_BACKEND=x11 KEYLOOM_TRACE_STARTUP=1
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb_pid:-}" ] && kill $xvfb_pid 2>/dev/null || true' EXIT

now_ms() { date +%s%3N; }
# wait_for <file> <text> <seconds>
wait_for() {
    for _ in $(seq $(($3 * 20))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
    return 1
}

# Each start gets a home of its own; the first start of a home creates its database, so every
# run is measured on its second start (a user's everyday start).
paints=()
for run in $(seq "$runs"); do
    home="$work/home$run"
    mkdir -p "$home"
    for pass in first measured; do
        log="$work/$run-$pass.log"
        start=$(now_ms)
        HOME="$home" XDG_RUNTIME_DIR="$home" "$program" --demo >"$log" 2>&1 &
        pid=$!
        wait_for "$log" "read-out done" 20 || { echo "run $run: no read-out"; cat "$log"; }
        if [ "$pass" = measured ]; then
            painted=$(sed -n -E 's/.*first paint at ([0-9]+) ms.*/\1/p' "$log" | head -1)
            paints+=($((painted - start)))
            if [ "$run" -eq 1 ]; then
                sleep 1
                rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
                ticks_before=$(awk '{print $14 + $15}' /proc/$pid/stat)
                sleep "$idle_seconds"
                ticks_after=$(awk '{print $14 + $15}' /proc/$pid/stat)
                hz=$(getconf CLK_TCK)
                idle_cpu=$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v s="$idle_seconds" \
                    'BEGIN { printf "%.2f", 100 * t / hz / s }')
            fi
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
done
sorted=($(printf '%s\n' "${paints[@]}" | sort -n))
median=${sorted[$((${#sorted[@]} / 2))]}
echo "start to first paint: median ${median} ms over ${#paints[@]} starts (${sorted[*]})"
echo "resident memory after the read-out: $((rss / 1024)) MB"
echo "idle CPU over ${idle_seconds} s with the window open: ${idle_cpu} % of a core"
