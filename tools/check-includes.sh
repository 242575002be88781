#!/usr/bin/env bash
# Fails when a header does not include what it uses: every header of src/,
# tests/, sim/, fuzz/ and tools/ is compiled on its own, through a file that
# includes nothing else, without the build's precompiled headers, which hide
# a missing include (and so do the batches of a unity build).
#
#   tools/check-includes.sh [--sources] [BUILD-FOLDER]
#                                       (build-includes unless given)
#
# With --sources every source file is compiled on its own as well. The test
# command leaves that out: the everyday build compiles each source on its
# own (without batches), so a source that lacks an include of the project
# fails there already; what it leaves out costs twice as much as the
# headers and finds only a missing include of what the precompiled headers
# bring (the common Qt and standard headers).
#
# It needs no build: the files are compiled with the options the build gives
# them (CMake's compile commands of a configuration of their own, with every
# target: the fuzz targets, the benchmarks; a header with those of the
# sources nearest to it), by clang, with -fsyntax-only: parsed and checked,
# no code made, no warnings (the builds judge those). The checks run in
# parallel, one per file (KYV250_JOBS=n sets how many; all processors unless
# given); under a make that shares its job slots (the test command's), every
# part takes its slots from it: the meta-object compiler's runs and the
# checks as its jobs, the scan of the includes in the one slot the check
# holds. A file that passed is checked again only when it, a header it
# includes or the list of files and options has changed.
#
# Most of the time of a check goes into a few heavy headers (Qt's, the test
# framework's, the tests' fixtures). A file that includes some of them
# anyway, directly or through other headers (clang-scan-deps finds which),
# gets those precompiled, shared with the files of its target that include
# the same: they only come first, and nothing comes that the file would
# lack on its own. With --sources, a header that a source includes first,
# with the same heavy headers before it, is checked on its own by that
# source's check.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
with_sources=0
if [ "${1:-}" = "--sources" ]; then
  with_sources=1
  shift
fi
dir=${1:-build-includes}
jobs=${KYV250_JOBS:-$(nproc)}
# Run by a make that shares its job slots, the makes below take their slots
# from it; else they run `jobs` at a time.
parallel=(-j"$jobs")
scan_jobs=$jobs
if [[ ${MAKEFLAGS:-} == *jobserver-auth* ]]; then
  parallel=()
  scan_jobs=1
fi
scan=$(command -v clang-scan-deps-14 || command -v clang-scan-deps || true)
if [ -z "$scan" ] || ! command -v jq >/dev/null; then
  echo "check-includes: needs clang-scan-deps and jq (tools/install-deps.sh installs them)" >&2
  exit 2
fi
# A folder of its own: the configuration turns batches and precompiled
# headers off and makes clang the compiler.
if [ -f "$dir/CMakeCache.txt" ] && [ ! -d "$dir/check-includes" ]; then
  echo "check-includes: $dir holds another build; name a folder of its own" >&2
  exit 2
fi
# The heavy headers that may come precompiled, in the order they are read:
# Qt's, the test framework's and the tests' own fixtures.
anchors=(QtCore/qstring.h QtCore/qobject.h QtCore/qcoreapplication.h QtWidgets/qwidget.h
  gtest/gtest.h support/fixture.h app/mainwindow_fixture.h editor/editor_fixture.h)

cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYV250_PCH=OFF -DKYV250_UNITY=OFF \
  -DKYV250_SANITIZE=ON -DKYV250_FUZZ=ON -DKYV250_BUILD_BENCHMARKS=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cd "$dir"
out=$PWD
work=$out/check-includes
mkdir -p "$work/pch"

# A source may include the meta-object code that moc makes of it
# ("name.moc"): with --sources moc runs for each target (only moc: "/fast"
# leaves out what the target depends on). No header includes what moc
# makes, so the headers alone need none of it (moc takes a second or two a
# header of the library, as long as a check).
if [ "$with_sources" = 1 ]; then
  autogen=$(cmake --build . --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1\/fast/p')
  # shellcheck disable=SC2086
  cmake --build . --target $autogen -- "${parallel[@]}" >/dev/null
fi

# The checks, one a line: folder, compile options, file, stamp (made when the
# file passed). A source keeps its compile command, less its output and the
# sanitizers' options (which change no declaration and slow the parsing); a
# header is compiled through a file of its own with the options of the
# sources nearest to it (its own folder, else the closest folder above),
# which belong to the target it serves.
checks=$work/checks.tsv
declare -A near first
{
  while IFS=$'\t' read -r directory command file; do
    case $file in "$out"/*) continue ;; "$root"/*) ;; *) continue ;; esac
    rel=${file#"$root"/}
    folder=${rel%/*}
    [ -n "${near[$folder]+x}" ] || near[$folder]="$directory"$'\t'"$command"
    [ "$with_sources" = 1 ] || continue
    printf '%s\t%s\t%s\t%s\n' "$directory" "$command" "$file" "$work/$rel.ok"
    # The header the source includes first ("app/help.h" of app/help.cpp).
    name=""
    while IFS= read -r line; do
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include ]] || continue
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] && name=${BASH_REMATCH[1]}
      break
    done <"$file"
    [ -n "$name" ] || continue
    for header in "$folder/$name" "src/$name" "tests/$name" "$name"; do
      if [ -f "$root/$header" ]; then
        first[$work/$rel.ok]=$work/$header.ok
        break
      fi
    done
  done < <(jq -r '.[] | [.directory,
      (.command | sub(" -o .*$"; "") | gsub(" -f(no-)?sanitize[^ ]*"; "")), .file] | join("\t")' \
    compile_commands.json)

  while IFS= read -r rel; do
    folder=${rel%/*}
    while [ -z "${near[$folder]+x}" ] && [ "$folder" != "${folder%/*}" ]; do
      folder=${folder%/*}
    done
    if [ -z "${near[$folder]+x}" ]; then
      echo "check-includes: no target compiles a source near $rel" >&2
      exit 1
    fi
    stub=$work/$rel.cpp
    if [ ! -f "$stub" ]; then
      mkdir -p "${stub%/*}"
      echo "#include \"$root/$rel\"" >"$stub"
    fi
    printf '%s\t%s\t%s\n' "${near[$folder]}" "$stub" "$work/$rel.ok"
  done < <(cd "$root" && find src tests sim fuzz tools -name '*.h' | sort)
} >"$checks"

# Which of the heavy headers each file includes (a header not counting
# itself): its stamp, then their paths.
jq -R -s 'split("\n") | map(select(length > 0) | split("\t")
    | {directory: .[0], file: .[2], command: (.[1] + " -c " + .[2] + " -o " + .[3])})' \
  "$checks" >"$work/scan.json"
"$scan" -compilation-database="$work/scan.json" -j "$scan_jobs" >"$work/scan.d" 2>/dev/null || true
declare -A heavy
while IFS=$'\t' read -r stamp paths; do
  heavy[$stamp]=$paths
done < <(awk -v anchors="${anchors[*]}" -v work="$work/" '
  BEGIN { n = split(anchors, anchor, " ") }
  /^[^ ]/ {
    target = $1; sub(/:$/, "", target); order[++targets] = target
    own = substr(target, length(work) + 1); sub(/\.ok$/, "", own)
  }
  {
    for (i = 1; i <= NF; i++)
      for (k = 1; k <= n; k++)
        if (substr($i, length($i) - length(anchor[k])) == "/" anchor[k] &&
            substr($i, length($i) - length(own)) != "/" own)
          found[target, k] = $i
  }
  END {
    for (t = 1; t <= targets; t++) {
      paths = ""
      for (k = 1; k <= n; k++) if ((order[t], k) in found) paths = paths " " found[order[t], k]
      if (paths != "") print order[t] "\t" substr(paths, 2)
    }
  }' "$work/scan.d")

# The headers that a source's check checks on their own.
declare -A key_of skip
while IFS=$'\t' read -r directory command file stamp; do
  key_of[$stamp]="$directory"$'\t'"$command"$'\t'"${heavy[$stamp]:-}"
done <"$checks"
for source in "${!first[@]}"; do
  header=${first[$source]}
  if [ -n "${key_of[$header]+x}" ] && [ "${key_of[$header]}" = "${key_of[$source]}" ]; then
    skip[$header]=1
  fi
done

# One precompiled header for each set of options and heavy headers that more
# than one check shares; the rules of make, one a check.
mk=$out/check-includes.mk
declare -A pch_of uses
for stamp in "${!key_of[@]}"; do
  [ -z "${skip[$stamp]+x}" ] && [ -n "${heavy[$stamp]:-}" ] || continue
  uses[${key_of[$stamp]}]=$((${uses[${key_of[$stamp]}]:-0} + 1))
done
checked=0
{
  echo ".PHONY: all"
  echo "all:"
  n=0
  while IFS=$'\t' read -r directory command file stamp; do
    [ -z "${skip[$stamp]+x}" ] || continue
    checked=$((checked + 1))
    key=${key_of[$stamp]}
    pch=""
    if [ -n "${heavy[$stamp]:-}" ] && [ "${uses[$key]}" -gt 1 ]; then
      if [ -z "${pch_of[$key]+x}" ]; then
        n=$((n + 1))
        pch_of[$key]=$work/pch/$n.pch
        header=$work/pch/$n.h
        for path in ${heavy[$stamp]}; do echo "#include \"$path\""; done >"$header.new"
        if cmp -s "$header.new" "$header"; then rm "$header.new"; else mv "$header.new" "$header"; fi
        echo "${pch_of[$key]}: $header $mk"
        printf '\t@cd %s && %s -w -x c++-header -MD -MP -MF $@.d -MT $@ %s -o $@\n' \
          "$directory" "$command" "$header"
        echo "-include ${pch_of[$key]}.d"
      fi
      pch=${pch_of[$key]}
    fi
    echo "all: $stamp"
    echo "$stamp: $file $mk $pch"
    printf '\t@mkdir -p $(@D) && cd %s && %s -w %s -fsyntax-only -MD -MP -MF $@.d -MT $@ %s && touch $@\n' \
      "$directory" "$command" "${pch:+-include-pch $pch}" "$file"
    echo "-include $stamp.d"
  done <"$checks"
  echo "# $checked checks, $n precompiled headers"
} >"$mk.new"
# A new list of files, options or precompiled headers checks every file again.
if cmp -s "$mk.new" "$mk"; then rm "$mk.new"; else mv "$mk.new" "$mk"; fi

files=$(wc -l <"$checks")
what="files"
[ "$with_sources" = 1 ] || what="headers"
if make -k -O "${parallel[@]}" -f "$mk" all; then
  echo "check-includes: each of $files $what compiles on its own"
else
  echo "check-includes: $what that do not compile on their own (see above)"
  exit 1
fi
