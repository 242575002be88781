#!/usr/bin/env bash
# Starts the sanitizer build of the program on an X server of its own
# (xvfb-run, of the package xvfb) with a fresh home folder, waits for its
# main window and ends it as the user does (File, Exit, Enter) when xdotool
# is there, else after a few seconds. Fails when a sanitizer reported
# anything: the check that the strict string checks and the leak check stop
# nowhere in the system libraries that Qt uses on X11 (asan.supp,
# lsan.supp), which the test suite, on Qt's offscreen platform, never loads.
#
#   tools/sanitizers/start-on-x11.sh [PROGRAM]    (build-asan/kyv250 unless given)
set -euo pipefail
cd "$(dirname "$0")/../.."
program=$(realpath "${1:-build-asan/kyv250}")
if [ "${KYV250_INSIDE_X:-}" != 1 ]; then
  command -v xvfb-run >/dev/null || { echo "start-on-x11: needs xvfb-run (package xvfb)" >&2; exit 2; }
  exec env KYV250_INSIDE_X=1 xvfb-run -a "$0" "$program"
fi
home=$(mktemp -d)
log=$home/program.log
trap 'rm -rf "$home"' EXIT
HOME=$home QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
pid=$!
status=0
if command -v xdotool >/dev/null; then
  window=
  for _ in $(seq 1 120); do
    window=$(xdotool search --name "Zentrakon" 2>/dev/null | head -1 || true)
    [ -n "$window" ] || ! kill -0 $pid 2>/dev/null && break
    sleep 0.5
  done
  if [ -n "$window" ]; then
    sleep 1
    xdotool windowfocus "$window" key alt+f key x 2>/dev/null || true
    for _ in $(seq 1 40); do
      kill -0 $pid 2>/dev/null || break
      xdotool key Return 2>/dev/null || true
      sleep 0.5
    done
  else
    echo "start-on-x11: no main window showed" >&2
    status=1
  fi
else
  sleep 10
fi
if kill -0 $pid 2>/dev/null; then
  kill $pid
  wait $pid || true
elif ! wait $pid; then
  status=1
fi
if grep -q "Sanitizer" "$log"; then status=1; fi
cat "$log"
[ $status = 0 ] && echo "start-on-x11: the program started and ended on X11 without a finding"
exit $status
