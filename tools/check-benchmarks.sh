#!/usr/bin/env bash
# Runs every benchmark of kyv250_bench once at its smallest size (the first
# size each registers) and fails when one fails its own check: the commands
# of a transfer, the floor following them, the end of a read, no message
# shown, a file written and read (a benchmark that finds a fault calls it an
# error, and the program then fails). The times are printed, never judged:
# a timed run judges them (run the program itself, see tests/bench/).
#
#   tools/check-benchmarks.sh [BUILD-FOLDER]      (build unless given)
#
# The tools that measure the control panel's polling and the start-up run
# as well, for a short time. Each benchmark is a process of its own, and
# they all run at once: most of them wait in real time for the simulated
# scanner on its pseudo terminal, so together they take about as long as the
# longest one, and little processor time. Each is ended after KYV250_BENCH_LIMIT
# seconds (300 unless given), which counts as failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
build=${1:-build}
bench=$build/kyv250_bench
limit=${KYV250_BENCH_LIMIT:-300}
if [ ! -x "$bench" ]; then
  echo "check-benchmarks: no $bench (built by make -C $build)" >&2
  exit 2
fi
logs=$build/bench-check
rm -rf "$logs"
mkdir -p "$logs"
# Temporary folders of the runs in memory where there is a place for them.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export QT_QPA_PLATFORM=offscreen

# The first size of each benchmark: its smallest.
mapfile -t names < <("$bench" --benchmark_list_tests=true 2>/dev/null | awk -F/ '!seen[$1]++')
if [ ${#names[@]} -eq 0 ]; then
  echo "check-benchmarks: $bench lists no benchmark" >&2
  exit 1
fi
runs=()
for name in "${names[@]}"; do
  runs+=("${name%%/*}|--benchmark_filter=^${name}\$|--benchmark_min_time=0")
done
runs+=("panel-polling|--panel-polling|0.2" "startup-timing|--startup-timing")

declare -A pid_of
started=$(date +%s%N)
for run in "${runs[@]}"; do
  IFS='|' read -r -a args <<<"$run"
  label=${args[0]}
  (
    s=$(date +%s%N)
    timeout "$limit" "$bench" "${args[@]:1}" >"$logs/$label.log" 2>&1
    status=$?
    echo $(( ($(date +%s%N) - s) / 1000000 )) >"$logs/$label.ms"
    exit $status
  ) &
  pid_of[$label]=$!
done

failed=()
for run in "${runs[@]}"; do
  label=${run%%|*}
  status=0
  wait "${pid_of[$label]}" || status=$?
  seconds=$(awk -v ms="$(cat "$logs/$label.ms" 2>/dev/null || echo 0)" 'BEGIN { printf "%.1f", ms / 1000 }')
  if [ "$status" = 0 ]; then
    printf 'benchmark %-34s ok     %6s s\n' "$label" "$seconds"
  else
    failed+=("$label")
    what="FAILED"
    [ "$status" = 124 ] && what="FAILED (not done after ${limit} s)"
    printf 'benchmark %-34s %s %6s s (log: %s)\n' "$label" "$what" "$seconds" "$logs/$label.log"
  fi
done
for label in "${failed[@]}"; do
  echo "---- $label"
  tail -30 "$logs/$label.log"
done
echo "check-benchmarks: done in $(( ($(date +%s%N) - started) / 1000000000 )) s"
[ ${#failed[@]} -eq 0 ]
