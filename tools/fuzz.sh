#!/usr/bin/env bash
# Runs the fuzz targets of the sanitizer build, as many at a time as there
# are processors (KYV250_JOBS=n: n):
#
#     tools/fuzz.sh [target ...]             each target's own number of
#                                            inputs (RUNS in fuzz/
#                                            CMakeLists.txt): the test
#                                            command's run
#     tools/fuzz.sh --runs N [target ...]    N inputs each
#     tools/fuzz.sh SECONDS [target ...]     each for that many seconds
#
# A number of inputs covers the same ground on a slow or busy machine as on
# a fast one; only the time it takes differs. Targets are named as in
# fuzz/CMakeLists.txt (memfile, file780, ...); none named means all. Each
# starts from its seeds and from what earlier runs found
# (build-asan/fuzz/corpus/<target>/, kept between runs). An input that makes
# a target fail is kept in build-asan/fuzz/artifacts/; replay it with
# build-asan/fuzz/fuzz_<target> <file> (with the whole allocation stacks in
# its report: the runs here record two frames of them, which makes the
# targets several times faster). Each target runs alone on its corpus, so
# none looks for files another run put there (-reload=0). The build is made
# by tools/build-and-test.sh
# (or KYV250_FUZZ_BUILD names another build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=""
seconds=""
if [ $# -gt 0 ] && [ "$1" = "--runs" ]; then
  [ $# -ge 2 ] || { echo "fuzz.sh: --runs needs a number" >&2; exit 2; }
  runs=$2
  shift 2
elif [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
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
# Two frames of the allocation stacks of a heap report (the crash's own stack
# stays whole); options given by the caller come after and win.
export ASAN_OPTIONS="malloc_context_size=2${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

limit_of() {
  if [ -n "$seconds" ]; then
    echo "-max_total_time=$seconds"
  elif [ -n "$runs" ]; then
    echo "-runs=$runs"
  else
    echo "-runs=$(cat "$dir/runs/$1" 2>/dev/null || echo 2000)"
  fi
}

run() {
  local t=$1 start status=0
  mkdir -p "$dir/corpus/$t"
  start=$(date +%s%N)
  "$dir/fuzz_$t" "$(limit_of "$t")" -timeout=30 -rss_limit_mb=4096 -reload=0 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t-" \
    "$dir/corpus/$t" "$dir/seeds/$t" >"$dir/logs/$t.log" 2>&1 || status=$?
  echo $(( ($(date +%s%N) - start) / 1000000 )) >"$dir/logs/$t.ms"
  return $status
}

jobs_max=${KYV250_JOBS:-$(nproc)}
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
    log="$dir/logs/$t.log"
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    ms=$(cat "$dir/logs/$t.ms")
    printf 'fuzz %-16s ok %8s inputs in %5s s\n' "$t" "${inputs:-?}" \
      "$(awk -v ms="$ms" 'BEGIN { printf "%.1f", ms / 1000 }')"
  else
    failed+=("$t")
    printf 'fuzz %-16s FAILED (log: %s)\n' "$t" "$dir/logs/$t.log"
  fi
done

for t in "${failed[@]}"; do
  echo "---- $t"
  grep -E -A30 'fuzz check failed|ERROR: |runtime error' "$dir/logs/$t.log" | head -60 || tail -40 "$dir/logs/$t.log"
done
[ ${#failed[@]} -eq 0 ]
