#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite:
#   0. tools/check-layers.sh: no source folder includes a folder above it,
#      as the compiler reads the includes (and tools/check-layers-test.sh:
#      the check catches every spelling of an include), and
#   1. tools/check-includes.sh: every source and header compiles on its own
#      (build-includes/, no code made), at the same time as
#   2. the program, the simulator and the suite (build/), and the same with
#      AddressSanitizer, UndefinedBehaviorSanitizer and the standard
#      library's assertions, built with clang together with the fuzz targets
#      (build-asan/): the check and both builds share the job slots;
#   3. the suite of build/, then the suite of build-asan/: any finding of
#      the sanitizers fails the run; then
#      that build of the program started and ended on an X server of its own
#      (tools/sanitizers/start-on-x11.sh), where Qt loads the system
#      libraries that the suite's offscreen platform never does;
#   4. every fuzz target for its fixed number of inputs (tools/fuzz.sh),
#      while the program runs on its X server.
# Each build compiles every source once, in batches (the fuzz targets link the
# library of their build), with the common Qt headers precompiled and lld as
# the linker; a compiler warning fails either build. The suite runs in
# shared processes (tests/suites.cmake). The time of each stage is printed
# at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

stages=()
started=$SECONDS
current=""
stage() {
  [ -n "$current" ] && stages+=("$(printf '%-28s %5ss' "$current" $((SECONDS - started)))")
  current=$1
  started=$SECONDS
  [ -n "$current" ] && echo "== $current (at ${SECONDS}s)"
  return 0
}

# The checks of the layers and of the includes and both builds in one stage,
# under one make that hands its job slots to each: a build alone leaves the
# processors idle for long stretches (its largest batches, its links), which
# the others fill.
#
# The builds batch the sources and precompile the common headers, which hides
# a missing include; tools/check-includes.sh does not (build-includes/).
#
# build/: the sources of each program are compiled in batches (a unity
# build), with line tables for the debug information: the same build as
# tools/build-and-run.sh makes, so neither rebuilds the other's.
#
# build-asan/: line tables are all that the sanitizers' reports need of the
# debug information, at a fraction of its cost. Only what the stages run is
# built: the test program (with the simulator its tests start), the fuzz
# targets and the program (its one source beside the library); the manual
# is built in build/.
stage "checks and builds"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYV250_UNITY=ON -DKYV250_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DKYV250_UNITY=ON \
  -DKYV250_SANITIZE=ON -DKYV250_FUZZ=ON -DKYV250_BUILD_BENCHMARKS=OFF -DKYV250_WERROR=ON >/dev/null
# Each compiler's messages come whole, a target at a time (-Otarget).
make -j"$jobs" -Otarget --no-print-directory -f - all <<'MAKE'
all: layers includes build build-asan
.PHONY: all layers includes build build-asan
layers:
	tools/check-layers.sh
	tools/check-layers-test.sh
includes:
	+tools/check-includes.sh
build:
	+$(MAKE) -C build
build-asan:
	+$(MAKE) -C build-asan kyv250_tests kyv250_fuzz kyv250
MAKE

stage "tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

stage "tests under the sanitizers"
# The suites' times of the first run let ctest start the longest first (a
# clean build folder has no times of its own yet).
if [ ! -f build-asan/Testing/Temporary/CTestCostData.txt ] &&
  [ -f build/Testing/Temporary/CTestCostData.txt ]; then
  mkdir -p build-asan/Testing/Temporary
  cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/
fi
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$jobs"
# The program on its X server waits most of the time: the fuzz targets run
# meanwhile.
stage "the program on X11 and the fuzz targets"
tools/sanitizers/start-on-x11.sh build-asan/kyv250 &
x11=$!
tools/fuzz.sh
wait "$x11"
stage ""

echo "== done in ${SECONDS}s on $jobs processors:"
printf '   %s\n' "${stages[@]}"
