#!/usr/bin/env bash
# Installs what is needed (with the desktop opener and a PDF viewer for the
# Help menu), builds the program, the scanner simulator and the user manual,
# and starts the program. The program keeps the user's settings and files in
# ~/.local/share/kyv250 ($XDG_DATA_HOME/kyv250), never in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --desktop
# Built as tools/build-and-test.sh builds it (in batches, with line tables
# for the debug information, through the compiler cache when there is one),
# so neither rebuilds the other's build.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYV250_UNITY=ON -DKYV250_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target kyv250 kyv250-sim kyv250_manual_pdf
exec build/kyv250
