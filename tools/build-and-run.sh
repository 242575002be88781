#!/usr/bin/env bash
# Installs what is needed, builds the program, the scanner simulator and the
# user manual, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kyv250 kyv250-sim kyv250_manual_pdf
exec build/kyv250
