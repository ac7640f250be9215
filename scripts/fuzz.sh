#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs them side by
# side for SECONDS each (default 60), from a copy of the committed corpora in
# fuzz/corpus/. A target that finds a fault fails the run; keep its input under
# tests/fuzz/<target>/ so the suite replays it from then on.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(inputscript storefile replayfile savebackupfile replayplayback sessionfiles)
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DDRAGBIKE_FUZZ=ON -DDRAGBIKE_TESTS=OFF -DDRAGBIKE_BENCH=OFF \
  -DDRAGBIKE_FRONTEND=OFF >/dev/null
cmake --build build/fuzz -j"${DRAGBIKE_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
# The store target's files live here (tmpfs when there is one), gone at the end.
scratch="$(mktemp -d /dev/shm/dragbike-fuzz-run.XXXXXX 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export DRAGBIKE_FUZZ_SCRATCH="$scratch"
pids=()
for t in "${targets[@]}"; do
  work="build/fuzz/work/$t"
  rm -rf "$work" && mkdir -p "$work" build/fuzz/artifacts
  cp fuzz/corpus/"$t"/* "$work"/
  [ -d tests/fuzz/"$t" ] && cp tests/fuzz/"$t"/* "$work"/
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    build/fuzz/fuzz_"$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$t"- > build/fuzz/"$t".log 2>&1 &
  pids+=($!)
done
failed=0
total=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "fuzz $t FOUND A FAULT (log: build/fuzz/$t.log):"
    grep -E "^fuzz |ERROR|SUMMARY|Test unit written" build/fuzz/"$t".log | head -8
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' build/fuzz/"$t".log | tail -1)"
  echo "fuzz $t: ${runs:-?} executions in ${seconds} s"
  total=$((total + ${runs:-0}))
  # A target that exits without fuzzing is not a pass.
  if [ "${runs:-0}" -le 0 ]; then
    failed=1
    echo "fuzz $t DID NOT RUN (log: build/fuzz/$t.log)"
  fi
done
# ./test prints the torture summary at its end: the fuzzing's figure goes there too.
if [ -n "${DRAGBIKE_TORTURE_SUMMARY:-}" ]; then
  verdict="no finding"
  [ $failed = 0 ] || verdict="A FINDING (see above)"
  echo "[fuzz] $total executions of the ${#targets[@]} targets (${targets[*]}), ${seconds} s each side by side: $verdict" \
    >> "$DRAGBIKE_TORTURE_SUMMARY"
fi
exit $failed
