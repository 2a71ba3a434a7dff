#!/usr/bin/env bash
# Runs the fuzz programs of build/fuzz: fuzz.sh SECONDS [TARGET...] (every target when none is
# named). Each starts from its committed seeds (tests/fuzz/corpus/TARGET) and the inputs it
# found before (build/fuzz/corpus/TARGET), with its dictionary when it has one, and first
# replays the kept regression inputs (tests/fuzz/regressions/TARGET). Prints one line per
# target with libFuzzer's final figures; exits 1 when any target found a crash, a leak or a
# sanitizer report (the input is kept in build/fuzz/artifacts/TARGET, the log beside it).
# FUZZ_SEED, when set, is libFuzzer's seed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz.sh SECONDS [TARGET...]}
shift
if [ $# -eq 0 ]; then
  set -- $(ls tests/fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
fi
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Targets run side by side, one per core (FUZZ_JOBS to choose): each still gets its full time.
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
results=build/fuzz/results
rm -rf "$results"
mkdir -p "$results"

fuzz_one() {  # fuzz_one TARGET: writes build/fuzz/results/TARGET (its line) and .failed on a finding
  local target=$1
  local program="build/fuzz/tests/fuzz/$target"
  local work="build/fuzz/corpus/$target"
  local artifacts="build/fuzz/artifacts/$target"
  local log="build/fuzz/logs/$target.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  local regressions=(tests/fuzz/regressions/"$target"/*)
  if [ -e "${regressions[0]}" ] && ! "$program" "${regressions[@]}" >"$log" 2>&1; then
    echo "fuzz: $target fails on a kept regression input, see $log" >"$results/$target"
    touch "$results/$target.failed"
    return
  fi
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$artifacts/")
  [ -f "tests/fuzz/dict/$target.dict" ] && options+=(-dict="tests/fuzz/dict/$target.dict")
  # A fixed seed makes a run repeat the same inputs in the same order (./run test sets one).
  [ -n "${FUZZ_SEED:-}" ] && options+=(-seed="$FUZZ_SEED")
  local status=ok
  if ! "$program" "${options[@]}" "$work" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    status="FAILED, see $log and $artifacts"
    touch "$results/$target.failed"
  fi
  # The last status line: "#runs DONE cov: N ft: N corp: ... exec/s: N rss: ...".
  local figures runs
  figures=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE '(cov|ft|exec/s): [0-9]+' | tr '\n' ' ' || true)
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  printf 'fuzz %-20s %s runs: %s  %s\n' "$target" "$figures" "$runs" "$status" >"$results/$target"
}

for target in "$@"; do
  [ -x "build/fuzz/tests/fuzz/$target" ] || { echo "fuzz: no program build/fuzz/tests/fuzz/$target (build the fuzz preset)" >&2; exit 2; }
done
for target in "$@"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
failed=()
for target in "$@"; do
  cat "$results/$target"
  [ -e "$results/$target.failed" ] && failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
