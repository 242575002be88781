#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite:
#   0. tools/check-layers.sh: no source folder includes a folder above it;
#   1. the program, the simulator and the suite (build/), then the suite;
#   2. the same with AddressSanitizer, UndefinedBehaviorSanitizer and the
#      standard library's assertions, built with clang together with the fuzz
#      targets (build-asan/), then the suite: any finding fails the run;
#   3. every fuzz target for a few seconds (tools/fuzz.sh; KYV250_FUZZ_SECONDS
#      sets how many).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
stage() { echo "== $1 (at ${SECONDS}s)"; }

stage "layers"
tools/check-layers.sh

stage "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
stage "tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

stage "sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKYV250_SANITIZE=ON -DKYV250_FUZZ=ON -DKYV250_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
stage "tests under the sanitizers"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$jobs"

stage "fuzz targets"
tools/fuzz.sh "${KYV250_FUZZ_SECONDS:-5}"
echo "== done in ${SECONDS}s"
