#!/usr/bin/env bash
# An install to a staging folder, then moved elsewhere, still plays: the game finds its data
# and its HTTP module from where its executable now is, not from where it was built or
# installed; with its data folder gone it names the place it looked, not the source tree.
#   check-relocated-install.sh BUILD_DIR
# The tree goes outside the build folder: a program inside it may use the source tree's data.
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/dp-relocated.XXXXXX")
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/dolphin-park >"$work/install.log"
mv "$work/stage/opt/dolphin-park" "$work/moved"
game="$work/moved/bin/dolphin-park"

fail() { echo "relocated install: $*" >&2; exit 1; }

# A remote address that refuses at once: the request is made (so the module loaded) and fails.
printf '[services]\nremote_config = "http://127.0.0.1:9/AdsData"\n' >"$work/settings.toml"
if ! "$game" --headless --frames 300 --scene MainMenu --settings "$work/settings.toml" --data-dir "$work/data" \
     >"$work/run.log" 2>&1; then
  cat "$work/run.log" >&2
  fail "the moved game did not run"
fi
grep -q "remote config: fetch failed" "$work/data/dolphin-park.log" || fail "no remote fetch was tried"
if grep -q "HTTP module" "$work/data/dolphin-park.log"; then
  grep "HTTP module" "$work/data/dolphin-park.log" >&2
  fail "the moved game did not find its HTTP module"
fi

"$game" --version | grep -qx "dolphin-park [0-9][0-9.]*" || fail "--version does not print the name and version"

rm -rf "$work/moved/share/dolphin-park"
if "$game" --headless --frames 1 --data-dir "$work/data2" >"$work/gone.log" 2>&1; then
  fail "ran without its data folder; it must have read one it should not know of"
fi
grep -qF "no ad data in $work/moved/share/dolphin-park" "$work/gone.log" || { cat "$work/gone.log" >&2; fail "the error does not name the moved data folder"; }
