#!/usr/bin/env bash
# The frame-budget table: GamePlay and the showroom on GL 3.3 and ES 3.0 in a window on the
# software renderer, at 1280x720 with the dynamic render scale, at full scale (pinned at 1.0)
# and at 1920x1080, the first frame with an empty shader cache (a player's very first
# start), a headless GamePlay run, and a whole round of the levels played by the bot in the
# window with an empty shader cache (its peak resident memory and its slowest frame), pinned
# to two cores, medians of RUNS runs (ROUND_RUNS for the round, default 1: it takes minutes).
# Prints a Markdown table, then how fast the machine drew a reference frame before and
# after it: on a shared host the same build's figures move with the load, and this says how
# loaded the machine was while the table was taken.
#   bench/process/frame-budget.sh build/release/src/app/dolphin-park build/release/bench/process/dp_process_bench [runs] [frames]
set -euo pipefail
app="${1:?usage: frame-budget.sh <dolphin-park> <dp_process_bench> [runs] [frames]}"
bench="${2:?usage: frame-budget.sh <dolphin-park> <dp_process_bench> [runs] [frames]}"
runs="${3:-5}"
frames="${4:-300}"
roundRuns="${ROUND_RUNS:-1}"
cpus="${CPUS:-2,3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No vsync and no frame cap: the figures are what the machine can do, not the cap.
settings() {  # file, width, height, extra [graphics] lines
    printf '[window]\nwidth = %s\nheight = %s\nvsync = false\nframe_cap = 0\npause_on_focus_loss = false\n[graphics]\n%b' \
        "$2" "$3" "${4:-}" > "$work/$1"
}
settings bench.toml 1280 720
settings full.toml 1280 720 'min_render_scale = 1.0\n'
settings hd.toml 1920 1080 'min_render_scale = 1.0\n'
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
row() {  # label, settings file, then the game's flags
    local label="$1" file="$2"; shift 2
    local out
    out="$(taskset -c "$cpus" "$bench" --runs "${RUN_COUNT:-$runs}" -- "$app" --settings "$work/$file" \
        --data-dir "$work/data-$RANDOM" --stats "$@" 2>"$work/err")" || { cat "$work/err" >&2; exit 1; }
    # Headless draws nothing: its frame rate and render scale would only measure the loop.
    local filter='"| \($l) | \(.first_frame_ms) ms | \(.fps) | \(.frame_ms_p99) ms | \(.frame_ms_max) ms (frame \(.frame_ms_max_at)) | \(.render_scale) | \(.peak_rss_mb) MB |"'
    [[ "$label" == headless* ]] && filter='"| \($l) | \(.first_frame_ms) ms | – | – | – | – | \(.peak_rss_mb) MB |"'
    jq -r --arg l "$label" "$filter" <<<"$out"
}
window() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$app" "$bench" "$runs" "$frames" --inside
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
    f=(--frames "$frames")
    row "GamePlay, GL 3.3" bench.toml --scene GamePlay "${f[@]}"
    row "GamePlay, ES 3.0" bench.toml --scene GamePlay "${f[@]}" --gles
    row "GamePlay, GL 3.3, scale 1.0" full.toml --scene GamePlay "${f[@]}"
    row "GamePlay, GL 3.3, scale 1.0, 1920x1080" hd.toml --scene GamePlay "${f[@]}"
    row "Showroom, GL 3.3" bench.toml --scene Showroom "${f[@]}"
    row "Showroom, ES 3.0" bench.toml --scene Showroom "${f[@]}" --gles
    row "Showroom, GL 3.3, scale 1.0" full.toml --scene Showroom "${f[@]}"
    # Mesa keeps compiled shaders on disk: without its cache every program is built anew.
    MESA_SHADER_CACHE_DISABLE=true row "GamePlay, GL 3.3, empty shader cache" bench.toml --scene GamePlay "${f[@]}"
    # The loading screen fills its bar for 2 s of game time, then the main menu draws its
    # first 3D frame: 4 s take in both, where 300 frames at 150 fps would end before the menu.
    MESA_SHADER_CACHE_DISABLE=true row "Loading to the main menu (4 s), GL 3.3, empty shader cache" bench.toml --seconds 4
    MESA_SHADER_CACHE_DISABLE=true RUN_COUNT="$roundRuns" row "a round of the levels (--autoplay), GL 3.3, empty shader cache" \
        bench.toml --autoplay --autoplay-levels "$(jq '.levels | length' "$(dirname "$0")/../../data/levels/levels.json")" \
        --fixed-dt 0.02
    after="$(reference)"
    [ -n "$before" ] && echo "reference frame (render benchmark, gl/covered): $before before, $after after"
    exit 0
fi
echo "| run | first frame | fps | p99 frame | slowest frame | render scale | peak resident |"
echo "|---|---|---|---|---|---|---|"
inside="$(window)"
grep '^|' <<<"$inside" || true
row "headless GamePlay, 61 frames" bench.toml --headless --scene GamePlay --frames 61
grep -v '^|' <<<"$inside" || true
