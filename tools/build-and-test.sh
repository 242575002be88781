#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite:
#   0. tools/check-layers.sh: no source folder includes a folder above it,
#      as the compiler reads the includes (first, with every processor: it
#      takes a few seconds); then, at the same time,
#   1. tools/check-layers-test.sh (the check catches every spelling of an
#      include) and tools/check-includes.sh (every header and source
#      compiles on its own: build-includes/, no code made), and
#   2. the program, the simulator, the manual and the suite (build/), and
#      the suite, the simulator, the program and the fuzz targets with
#      AddressSanitizer, UndefinedBehaviorSanitizer and the standard
#      library's assertions, built with clang (build-asan/): one make shares
#      the job slots between all of them;
#   3. the suite of build/, and meanwhile every benchmark once at its
#      smallest size, its own check judged (tools/check-benchmarks.sh);
#      then the suite of build-asan/: any finding of the sanitizers fails
#      the run; then
#      that build of the program started and ended on an X server of its own
#      (tools/sanitizers/start-on-x11.sh), where Qt loads the system
#      libraries that the suite's offscreen platform never does;
#   4. every fuzz target for its fixed number of inputs (tools/fuzz.sh),
#      while the program runs on its X server.
# Every stage runs whatever an earlier one gave (a stage whose program did
# not build is counted as failed); the command ends by naming each part
# that failed, and fails then. The time and the processor time of each
# stage, and the processor time of the whole command, are printed at the
# end.
#
# KYV250_JOBS=n runs n jobs at a time (all processors unless given).
set -uo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh || exit 1
jobs=${KYV250_JOBS:-$(nproc)}
export KYV250_JOBS=$jobs

# Each part of the first stage notes here whether it passed (NAME.ok) and
# how long it took (NAME.time).
notes=$(mktemp -d "${TMPDIR:-/tmp}/kyv250-test-command.XXXXXX")
trap 'rm -rf "$notes"' EXIT

# The processor time (user and system, in seconds) of everything the command
# has run and waited for so far, into `cpu` (`times` in this shell: a
# subshell would count only its own children).
cpu=0
note_cpu() {
  times >"$notes/times"
  cpu=$(tail -1 "$notes/times" | awk '{
    split($1, u, "m"); split($2, s, "m")
    printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
}

failed=()
stages=()
started=$SECONDS
started_cpu=0
current=""
stage() {
  note_cpu
  [ -n "$current" ] &&
    stages+=("$(printf '%-42s %5ss  (processor time %6ss)' "$current" $((SECONDS - started)) \
      $((cpu - started_cpu)))")
  current=$1
  started=$SECONDS
  started_cpu=$cpu
  [ -n "$current" ] && echo "== $current (at ${SECONDS}s)"
  return 0
}
# Whether part NAME of the first stage passed, and the seconds its parts
# took together.
passed() { [ -f "$notes/$1.ok" ]; }
took() {
  local total=0 t
  for n; do
    t=$(cat "$notes/$n.time" 2>/dev/null) || t=0
    total=$((total + t))
  done
  echo "$total"
}

# A compiler cache, where there is one, serves both builds: a build after a
# small change, or a new clone on a machine that built before, compiles only
# what changed.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The checks of the layers and of the includes and both builds in one stage,
# under one make that hands its job slots to each: a build alone leaves the
# processors idle for long stretches (its largest batches, its links), which
# the others fill. The layer check comes first, alone: it is quick with
# every processor, and a check that sees an upward include says so at once.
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
# built: the test program (with the simulator its tests start), the program
# (its one source beside the library) and the fuzz targets; the manual is
# built in build/.
stage "checks and builds"
configured=1
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYV250_UNITY=ON -DKYV250_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "${launcher[@]}" >/dev/null ||
  { failed+=("configuring build/"); configured=0; }
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DKYV250_UNITY=ON \
  -DKYV250_SANITIZE=ON -DKYV250_FUZZ=ON -DKYV250_BUILD_BENCHMARKS=OFF -DKYV250_WERROR=ON \
  "${launcher[@]}" >/dev/null || { failed+=("configuring build-asan/"); configured=0; }
# Each compiler's messages come whole, a target at a time (-Otarget). A part
# that fails does not stop the others (every recipe ends well; the notes
# say what passed).
make -k -j"$jobs" -Otarget --no-print-directory -f - all NOTES="$notes" <<'MAKE'
PART = part() { n=$$1; shift; s=$$(date +%s); if "$$@"; then touch $(NOTES)/$$n.ok; fi; \
  echo $$(( $$(date +%s) - s )) >$(NOTES)/$$n.time; }; part
all: layers layers-test includes build build-asan
.PHONY: all layers layers-test includes build build-asan
layers-test includes build build-asan: | layers
layers:
	+@$(PART) layers tools/check-layers.sh
layers-test:
	+@$(PART) layers-test tools/check-layers-test.sh
includes:
	+@$(PART) includes tools/check-includes.sh
build:
	+@$(PART) build-tests $(MAKE) -C build kyv250_tests; \
	  $(PART) build $(MAKE) -C build
build-asan:
	+@$(PART) asan-tests $(MAKE) -C build-asan kyv250_tests; \
	  $(PART) asan-program $(MAKE) -C build-asan kyv250; \
	  $(PART) asan-fuzz $(MAKE) -C build-asan kyv250_fuzz
MAKE
passed layers || failed+=("the layer check (tools/check-layers.sh)")
passed layers-test || failed+=("the layer check's own test (tools/check-layers-test.sh)")
passed includes || failed+=("the include check (tools/check-includes.sh)")
if [ "$configured" = 1 ]; then
  { passed build-tests && passed build; } || failed+=("the build in build/")
  { passed asan-tests && passed asan-program && passed asan-fuzz; } ||
    failed+=("the sanitizer build in build-asan/")
fi
parts=$(printf 'layer check %ss, include check %ss, build/ %ss, build-asan/ %ss' \
  "$(took layers)" "$(took includes)" "$(took build-tests build)" \
  "$(took asan-tests asan-program asan-fuzz)")

stage "tests"
# The benchmarks' checks wait in real time for the simulated scanner most
# of the time: they run meanwhile, beside the suite's jobs.
benchmarks=""
if passed build; then
  tools/check-benchmarks.sh build >"$notes/benchmarks.log" 2>&1 &
  benchmarks=$!
else
  failed+=("the benchmarks' checks (not run: build/ did not build)")
fi
if passed build-tests; then
  QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs" ||
    failed+=("the suite in build/")
else
  failed+=("the suite in build/ (not run: its test program did not build)")
fi
if [ -n "$benchmarks" ]; then
  wait "$benchmarks" || failed+=("the benchmarks' checks (tools/check-benchmarks.sh)")
  cat "$notes/benchmarks.log"
fi

stage "tests under the sanitizers"
if passed asan-tests; then
  # The suites' times of the first run let ctest start the longest first (a
  # clean build folder has no times of its own yet).
  if [ ! -f build-asan/Testing/Temporary/CTestCostData.txt ] &&
    [ -f build/Testing/Temporary/CTestCostData.txt ]; then
    mkdir -p build-asan/Testing/Temporary
    cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/
  fi
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$jobs" ||
    failed+=("the suite in build-asan/ (under the sanitizers)")
else
  failed+=("the suite in build-asan/ (not run: its test program did not build)")
fi

# The program on its X server waits most of the time: the fuzz targets run
# meanwhile.
stage "the program on X11 and the fuzz targets"
x11=""
if passed asan-program; then
  tools/sanitizers/start-on-x11.sh build-asan/kyv250 &
  x11=$!
else
  failed+=("the program on X11 (not run: build-asan/kyv250 did not build)")
fi
if passed asan-fuzz; then
  tools/fuzz.sh || failed+=("the fuzz targets")
else
  failed+=("the fuzz targets (not run: they did not build)")
fi
if [ -n "$x11" ]; then
  wait "$x11" || failed+=("the program on X11")
fi
stage ""

# The processor time of the command and everything it ran.
times >"$notes/times"
total=$(tail -1 "$notes/times" | awk '{
  split($1, u, "m"); split($2, s, "m")
  printf "%.0f min user, %.0f min system", u[1] + u[2] / 60, s[1] + s[2] / 60 }')
echo "== done in ${SECONDS}s on $jobs processors ($total):"
printf '   %s\n' "${stages[@]}"
echo "   (checks and builds: $parts)"
if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED:"
  printf '   %s\n' "${failed[@]}"
  exit 1
fi
echo "== every stage passed"
