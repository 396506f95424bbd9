#!/usr/bin/env bash
# Records what the game sends to the sound device through SDL's disk audio driver while the
# bot plays every level in a window (a virtual X server when there is no display), then
# prints the loudness of the whole run, of each level, of each level's intro (its music
# alone) and of the main menu's music (a run of its own), with the samples at full scale.
#   bench/audio/run.sh <dolphin-park> <dp_mix_measure> [levels]
# Real time matters here: the disk driver takes sound at the device's pace, so the game runs
# on measured frame times and the stretches are cut from the wall clock.
set -euo pipefail
app="${1:?usage: run.sh <dolphin-park> <dp_mix_measure> [levels]}"
measure="${2:?usage: run.sh <dolphin-park> <dp_mix_measure> [levels]}"
levels="${3:-12}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '[window]\npause_on_focus_loss = false\n' > "$work/mix.toml"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk
rate=44100

in_window() {
  if [ -z "${DISPLAY:-}" ]; then xvfb-run -a -s "-screen 0 1280x720x24" "$@"; else "$@"; fi
}

# The main menu's music, with nothing pressed.
SDL_DISKAUDIOFILE="$work/menu.raw" in_window "$app" --scene MainMenu --seconds 10 --settings "$work/mix.toml" \
  --data-dir "$work/menu-data" >/dev/null 2>&1
echo "menu-music 2 10" > "$work/menu.txt"
echo "== main menu"
"$measure" "$work/menu.raw" "$rate" "$work/menu.txt" | tail -n 1

# Every level, each line of the bot's report stamped with the wall clock.
start="$EPOCHREALTIME"
SDL_DISKAUDIOFILE="$work/play.raw" in_window "$app" --autoplay --autoplay-levels "$levels" --settings "$work/mix.toml" \
  --data-dir "$work/play-data" 2>/dev/null |
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done > "$work/report.txt"
awk -v t0="$start" '
  $2 == "autoplay:" && $3 == "level" {
    end = $1 - t0; secs = $8 + 0; n = $4
    printf "level%s-%s %.2f %.2f\n", n, $5, end - secs, end
    printf "level%s-intro %.2f %.2f\n", n, end - secs + 0.5, end - secs + 4.5
  }' "$work/report.txt" | tr -d ',' > "$work/stretches.txt"
echo "== play ($(grep -c 'autoplay: level' "$work/report.txt") levels ended)"
"$measure" "$work/play.raw" "$rate" "$work/stretches.txt"
