#!/usr/bin/env bash
# Builds the libFuzzer targets with the "fuzz" preset and runs each for a bounded time over
# its checked-in seed corpus.
# Usage: fuzz/run.sh [seconds-per-target]
#   FUZZ_BUILD_DIR   build directory (default build/fuzz, the preset's)
#   FUZZ_CMAKE_ARGS  extra configure arguments
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"

# Every fuzz target is named dp_fuzz_* in its folder's CMakeLists.txt; build only those.
mapfile -t targets < <(grep -ho 'add_executable(dp_fuzz_[A-Za-z0-9_]*' fuzz/*/CMakeLists.txt | sed 's/add_executable(//')
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets found" >&2
  exit 1
fi

# shellcheck disable=SC2086
cmake --preset fuzz -B "$build" ${FUZZ_CMAKE_ARGS:-}
cmake --build "$build" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  binary="$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)"
  folder="$(dirname "$(grep -l "add_executable($target" fuzz/*/CMakeLists.txt)")"
  # Inputs found during the run go to a scratch dir, so the checked-in corpus stays small.
  scratch="$(mktemp -d)"
  echo "fuzz: $target for ${seconds}s"
  if ! "$binary" -max_total_time="$seconds" -max_len=70000 -timeout=10 \
       -artifact_prefix="$build/$target-" "$scratch" "$folder/corpus"; then
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
