#!/usr/bin/env bash
# Builds the libFuzzer targets with the "fuzz" preset and runs them over their checked-in
# seed corpora for a bounded wall time in total, however many targets there are: the budget
# is shared out so that FUZZ_JOBS targets run side by side until it is spent.
# Usage: fuzz/run.sh [total-seconds]      (default 150)
#   FUZZ_JOBS        targets run at once (default 2)
#   FUZZ_BUILD_DIR   build directory (default build/fuzz, the preset's)
#   FUZZ_CMAKE_ARGS  extra configure arguments
set -euo pipefail
cd "$(dirname "$0")/.."
total="${1:-150}"
jobs="${FUZZ_JOBS:-2}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"

# Every fuzz target is declared with dp_fuzz_target(dp_fuzz_...) in its folder; build only those.
mapfile -t targets < <(grep -ho 'dp_fuzz_target(dp_fuzz_[A-Za-z0-9_]*' fuzz/*/CMakeLists.txt | sed 's/dp_fuzz_target(//')
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets found" >&2
  exit 1
fi
count=${#targets[@]}
# Rounds of $jobs targets share the total; at least 5 s each.
rounds=$(( (count + jobs - 1) / jobs ))
seconds=$(( total / rounds ))
[ "$seconds" -ge 5 ] || seconds=5

# shellcheck disable=SC2086
cmake --preset fuzz -B "$build" ${FUZZ_CMAKE_ARGS:-}
cmake --build "$build" -j "${DP_JOBS:-$jobs}" --target "${targets[@]}"

logs="$(mktemp -d)"
run_one() {
  local target="$1"
  local binary folder scratch
  binary="$(find "$build/fuzz" -type f -name "$target" -perm -u+x -print -quit)"
  folder="$(dirname "$(grep -l "dp_fuzz_target($target" fuzz/*/CMakeLists.txt)")"
  # Inputs found during the run go to a scratch dir, so the checked-in corpus stays small.
  scratch="$(mktemp -d)"
  local status=0
  "$binary" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/$target-" "$scratch" "$folder/corpus" >"$logs/$target.log" 2>&1 || status=$?
  rm -rf "$scratch"
  return $status
}

echo "fuzz: ${count} targets, ${seconds}s each, ${jobs} at a time"
status=0
pids=()
names=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  names+=("$target")
  if [ ${#pids[@]} -ge "$jobs" ]; then
    if ! wait "${pids[0]}"; then status=1; echo "fuzz: ${names[0]} FAILED"; tail -n 40 "$logs/${names[0]}.log"; fi
    grep -h "^#.*DONE\|Done [0-9]* runs" "$logs/${names[0]}.log" | tail -n 1 | sed "s/^/fuzz: ${names[0]}: /" || true
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then status=1; echo "fuzz: ${names[$i]} FAILED"; tail -n 40 "$logs/${names[$i]}.log"; fi
  grep -h "^#.*DONE\|Done [0-9]* runs" "$logs/${names[$i]}.log" | tail -n 1 | sed "s/^/fuzz: ${names[$i]}: /" || true
done
rm -rf "$logs"
exit $status
