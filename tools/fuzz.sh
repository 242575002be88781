#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build for the given number of
# seconds each (default 60), as many at a time as there are processors:
#
#     tools/fuzz.sh [seconds] [target ...]
#
# Targets are named as in fuzz/CMakeLists.txt (memfile, file780, ...); none
# named means all. Each starts from its seeds and from what earlier runs
# found (build-asan/fuzz/corpus/<target>/, kept between runs). An input that
# makes a target fail is kept in build-asan/fuzz/artifacts/; replay it with
# build-asan/fuzz/fuzz_<target> <file>. The build is made by
# tools/build-and-test.sh (or KYV250_FUZZ_BUILD names another build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${KYV250_FUZZ_BUILD:-build-asan}
dir="$build/fuzz"
if ! compgen -G "$dir/fuzz_*" >/dev/null; then
  echo "fuzz.sh: no fuzz targets in $dir; build them with tools/build-and-test.sh" >&2
  exit 2
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$dir"/fuzz_*; do
    [ -f "$f" ] && [ -x "$f" ] && targets+=("${f##*/fuzz_}")
  done
fi

mkdir -p "$dir/artifacts" "$dir/logs"
# Files written by the targets go to memory where there is a place for them.
[ -w /dev/shm ] && export TMPDIR=/dev/shm

run() {
  local t=$1
  mkdir -p "$dir/corpus/$t"
  "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" \
    "$dir/corpus/$t" "$dir/seeds/$t" >"$dir/logs/$t.log" 2>&1
}

jobs_max=$(nproc)
declare -A pid_of
for t in "${targets[@]}"; do
  [ -x "$dir/fuzz_$t" ] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  run "$t" &
  pid_of[$t]=$!
done

failed=()
for t in "${targets[@]}"; do
  if wait "${pid_of[$t]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$t.log")
    printf 'fuzz %-14s ok   %6s inputs in %ss\n' "$t" "${runs:-?}" "$seconds"
  else
    failed+=("$t")
    printf 'fuzz %-14s FAILED (log: %s)\n' "$t" "$dir/logs/$t.log"
  fi
done

for t in "${failed[@]}"; do
  echo "---- $t"
  grep -E -A30 'fuzz check failed|ERROR: |runtime error' "$dir/logs/$t.log" | head -60 || tail -40 "$dir/logs/$t.log"
done
[ ${#failed[@]} -eq 0 ]
