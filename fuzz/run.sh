#!/usr/bin/env bash
# Builds the libFuzzer targets with the "fuzz" preset and runs each for a bounded time
# over its checked-in seed corpus. Usage: fuzz/run.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

cmake --preset fuzz
cmake --build --preset fuzz

status=0
for dir in fuzz/*/; do
  name="$(basename "$dir")"
  [ -f "$dir/CMakeLists.txt" ] || continue
  for target in build/fuzz/fuzz/"$name"/dp_fuzz_*; do
    [ -x "$target" ] || continue
    # New inputs found this run go to a scratch dir, so the checked-in corpus stays small.
    scratch="$(mktemp -d)"
    echo "fuzz: $(basename "$target") for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 \
         -artifact_prefix="build/fuzz/$name-" "$scratch" "$dir/corpus"; then
      status=1
    fi
    rm -rf "$scratch"
  done
done
exit $status
