#!/usr/bin/env bash
# The frame-budget table: GamePlay and the showroom on GL 3.3 and ES 3.0 at 1280x720 in a
# window on the software renderer, and a headless run, pinned to two cores, medians of
# RUNS runs. Prints a Markdown table, then how fast the machine drew a reference frame
# before and after it: on a shared host the same build's figures move with the load, and
# this says how loaded the machine was while the table was taken.
#   bench/process/frame-budget.sh build/default/src/app/dolphin-park build/default/bench/process/dp_process_bench [runs] [frames]
set -euo pipefail
app="${1:?usage: frame-budget.sh <dolphin-park> <dp_process_bench> [runs] [frames]}"
bench="${2:?usage: frame-budget.sh <dolphin-park> <dp_process_bench> [runs] [frames]}"
runs="${3:-5}"
frames="${4:-300}"
cpus="${CPUS:-2,3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No vsync and no frame cap: the figures are what the machine can do, not the cap.
printf '[window]\nwidth = 1280\nheight = 720\nvsync = false\nframe_cap = 0\npause_on_focus_loss = false\n' > "$work/bench.toml"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
row() {  # label, then the game's flags
    local label="$1"; shift
    local out
    out="$(taskset -c "$cpus" "$bench" --runs "$runs" -- "$app" --settings "$work/bench.toml" \
        --data-dir "$work/data-$RANDOM" --stats "$@" 2>"$work/err")" || { cat "$work/err" >&2; exit 1; }
    local cells='| \1 ms | \2 | \3 ms | \4 | \5 MB |'
    # Headless draws nothing: its frame rate and render scale would only measure the loop.
    [[ "$label" == headless* ]] && cells='| \1 ms | – | – | – | \5 MB |'
    echo "$out" | sed -E 's/.*"first_frame_ms":([0-9.]+),"fps":([0-9.]+),"frame_ms_p99":([0-9.]+),"render_scale":([0-9.]+),"peak_rss_mb":([0-9.]+).*/'"| $label $cells/"
}
window() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$app" "$bench" "$runs" "$frames" --inside
    else
        "$0" "$app" "$bench" "$runs" "$frames" --inside
    fi
}
# The render benchmark's software-rendered frame covered with meshes, pinned like the rows.
renderBench="$(dirname "$bench")/../render/dp_bench_render"
reference() {
    [ -x "$renderBench" ] || return 0
    taskset -c "$cpus" "$renderBench" --benchmark_filter='gl/covered' 2>/dev/null |
        awk '/covered/ {printf "%s %s", $2, $3; exit}'
}
if [ "${5:-}" = "--inside" ]; then
    before="$(reference)"
    row "GamePlay, GL 3.3" --scene GamePlay --frames "$frames"
    row "GamePlay, ES 3.0" --scene GamePlay --frames "$frames" --gles
    row "Showroom, GL 3.3" --scene Showroom --frames "$frames"
    row "Showroom, ES 3.0" --scene Showroom --frames "$frames" --gles
    after="$(reference)"
    [ -n "$before" ] && echo "reference frame (render benchmark, gl/covered): $before before, $after after"
    exit 0
fi
echo "| run | first frame | fps | p99 frame | render scale | peak resident |"
echo "|---|---|---|---|---|---|"
inside="$(window)"
grep '^|' <<<"$inside" || true
row "headless, 61 frames" --headless --frames 61
grep -v '^|' <<<"$inside" || true
