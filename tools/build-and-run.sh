#!/usr/bin/env bash
# Installs what is needed, builds the program, the scanner simulator and the
# user manual, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# Built as tools/build-and-test.sh builds it (in batches, with line tables
# for the debug information), so neither rebuilds the other's build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYV250_UNITY=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$(nproc)" --target kyv250 kyv250-sim kyv250_manual_pdf
exec build/kyv250
