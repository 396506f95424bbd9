#!/usr/bin/env bash
# Measures the showroom at 1280x720 in a real window on the software renderer: time to
# the first drawn frame, frames per second, 99th-percentile frame time and peak resident
# memory. Uses a virtual X server when there is no display. Prints the app's JSON line.
#   bench/window/run.sh build/release/src/app/dolphin-park [frames] [--gles]
set -euo pipefail
app="${1:?usage: run.sh <dolphin-park> [frames] [--gles]}"
frames="${2:-300}"
extra="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No vsync and no frame cap: the figures are what the machine can do, not the cap.
printf '[window]\nvsync = false\nframe_cap = 0\npause_on_focus_loss = false\n[audio]\nenabled = false\n' > "$work/bench.toml"
run=("$app" --scene Showroom --frames "$frames" --settings "$work/bench.toml" --data-dir "$work/data" --stats $extra)
export LIBGL_ALWAYS_SOFTWARE=1
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" 2>"$work/err" | tail -n 1
else
  "${run[@]}" 2>"$work/err" | tail -n 1
fi
