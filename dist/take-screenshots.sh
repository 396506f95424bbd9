#!/usr/bin/env bash
# The software-centre screenshots, taken by the game itself in a window at 1280x720:
#   take-screenshots.sh GAME OUT_DIR WORK_DIR     (run under a display, e.g. xvfb-run)
# Each shot is a fresh player's run with the default settings (but for focus, below) and a
# fixed frame time.
set -euo pipefail
game=$1 out=$2 work=$3
rm -rf "$work"
mkdir -p "$out" "$work"
# The runs share one screen, where each new window takes the focus from the others.
printf '[window]\npause_on_focus_loss = false\n' >"$work/defaults.toml"

shot() {  # NAME FRAME GAME-FLAGS...
  local name=$1 frame=$2
  shift 2
  if ! "$game" --settings "$work/defaults.toml" --data-dir "$work/$name" --fixed-dt 0.02 --frames "$frame" \
       --screenshot "$work/$name.png@$frame" "$@" >"$work/$name.log" 2>&1; then
    echo "take-screenshots: the $name run failed:" >&2
    tail -n 5 "$work/$name.log" >&2
    return 1
  fi
  mv "$work/$name.png" "$out/$name.png"
}

# The three runs share the display and take a few seconds each; run them side by side.
shot gameplay 700 --scene GamePlay --autoplay & a=$!
shot main-menu 200 --scene MainMenu & b=$!
shot showroom 200 --scene Showroom & c=$!
status=0
for pid in $a $b $c; do wait "$pid" || status=1; done
exit $status
