#!/usr/bin/env bash
# Fails when a source folder includes a folder above it. Each folder of src/
# may include itself and the folders of the levels below:
#
#   platform < widgets < memory < editor, link, exchange < trunk, keypad
#            < trunklink, tools < panel < app
#
# platform holds the services of the system under the program (serial
# port, clock, files, settings, printing, sound, dialogs), widgets the
# program's own controls and their accessibility, built on platform.
#
# Folders of one level do not include each other. What a lower folder needs
# of a higher one comes through the hooks the higher one installs. The
# builder of the user manual (tools/manual/, included as "manual/...") lies
# outside src/, above every folder: it may include any of them and none
# includes it. Nothing in a folder of src/ includes a file outside src/ (the
# tests, the simulator, the manual's builder).
#
#   tools/check-layers.sh [ROOT]    (the checkout of this script unless given)
#
# The includes are the compiler's: every source and header of a folder of
# src/ is run through the preprocessor (g++, whose preprocessor starts in
# half the time of clang's, or clang++ when there is no g++;
# KYV250_LAYERS_CXX names another), which prints the tree of the
# files it opened. So an include counts however it is spelled: any spacing,
# a comment or the digraph "%:" in place of "#", quotes or angle brackets, a
# path relative to the file, a line continued with a backslash, a name
# given by a macro. Only src/ is searched (as the build's one include
# folder of the library); a header of the system or of Qt is taken as
# missing and passed over, so the pass needs neither, and takes a few
# seconds. Each file is judged by what it includes itself; what a header
# includes is judged as that header's.
#
# A second pass reads the include lines as text, for what the compiler does
# not open: an include under a condition that is off (#if 0, a macro this
# configuration does not define) and a name found nowhere (a missing file
# counts as an include of the folder its path names). A quoted name is
# looked for beside the including file first and then in src/, a name in
# angle brackets in src/ only; the file found, its path made plain (".."
# and "." taken out), decides which folder is included. A name found in
# neither place counts where it points when it is relative ("../x.h") or
# climbs out of src/, as an include of its first folder when that is a
# folder of src/, and otherwise as a header of the system or of Qt.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if [ ! -d src ]; then
  echo "check-layers: no folder src/ in $PWD" >&2
  exit 2
fi

declare -A level=(
  [platform]=0 [widgets]=1 [memory]=2
  [editor]=3 [link]=3 [exchange]=3
  [trunk]=4 [keypad]=4
  [trunklink]=5 [tools]=5
  [panel]=6 [app]=7
)

folders=()
levels=""
for dir in "${!level[@]}"; do
  [ -d "src/$dir" ] && folders+=("src/$dir")
  levels+="$dir=${level[$dir]} "
done
bad=0
# What both passes' awk programs start with: the levels by folder, and the
# path with "." and ".." taken out ("src/editor/../app/x.h" is
# "src/app/x.h"; a ".." that climbs above the root is kept).
# shellcheck disable=SC2016
common='
  BEGIN {
    n = split(levels, pairs, " ")
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); level[kv[1]] = kv[2] }
  }
  function plain(path,   n, part, out, k, i, s) {
    n = split(path, part, "/")
    k = 0
    for (i = 1; i <= n; i++) {
      if (part[i] == "" || part[i] == ".") continue
      if (part[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
      out[++k] = part[i]
    }
    s = (substr(path, 1, 1) == "/") ? "/" : ""
    for (i = 1; i <= k; i++) s = s (i > 1 ? "/" : "") out[i]
    return s
  }
'
# The awk reads the list of files first, then grep's lines
# "file:line:text" of every include directive.
# A comment on the line counts as a space, as it does to the compiler.
space='([[:space:]]|/\*.*\*/)*'
{ grep -rnE "^$space(#|%:)${space}include(_next)?$space[<\"]" "${folders[@]}" || true; } | awk -v levels="$levels" "$common"'
  FNR == NR { exists[$0] = 1; next }
  function complain(text) { printf "%s:%s: %s\n", file, line, text; bad = 1 }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", text)
    sub(/^[[:space:]]*(#|%:)[[:space:]]*include(_next)?[[:space:]]*/, "", text)
    quoted = substr(text, 1, 1) == "\""
    name = substr(text, 2)
    sub(quoted ? "\".*" : ">.*", "", name)
    split(file, parts, "/"); dir = parts[2]
    here = file; sub(/\/[^\/]*$/, "", here)

    # Where the compiler looks: beside the file (quoted names), then src/.
    beside = quoted ? plain(here "/" name) : ""
    in_src = plain("src/" name)
    if (beside != "" && (beside in exists)) found = beside
    else if (in_src in exists) found = in_src
    # Not there: a relative name points where it points, and so does a name
    # that climbs out of src/; a name whose first folder is a folder of src/
    # is an include of that folder (a missing file); anything else is a
    # header of the system or of Qt.
    else if (beside != "" && name ~ /^\.\.?\//) found = beside
    else if (in_src !~ /^src\//) found = in_src
    else {
      split(in_src, g, "/")
      if (!(g[2] in level) || in_src !~ /^src\/[^\/]+\//) next
      found = in_src
    }
    if (found !~ /^src\/[^\/]+\//) {
      complain(sprintf("%s includes \"%s\", which lies outside the folders of src/", dir, found))
      next
    }
    split(found, f, "/"); target = f[2]
    if (target == dir) next
    if (!(target in level)) {
      complain(sprintf("includes unknown folder \"%s\"", target))
    } else if (level[target] + 0 >= level[dir] + 0) {
      complain(sprintf("%s includes %s (%s), which is not below it", dir, target, found))
    }
  }
  END { exit bad }
' <(find src -type f) - || bad=1

# The compiler's pass: one line "file<TAB>dots path" for every file that
# the preprocessor opened for `file` (-H; the dots are its depth in the
# tree), with system and Qt headers missing (-nostdinc, -MG) and only src/
# to search. A file the preprocessor cannot read fails the check.
cxx=${KYV250_LAYERS_CXX:-$(command -v g++ || command -v clang++ || true)}
if [ -z "$cxx" ]; then
  echo "check-layers: needs g++ or clang++ (tools/install-deps.sh installs them)" >&2
  exit 2
fi
# Each file's tree goes into a file of its own (named after the file, "/"
# as "@"), which the compiler writes itself, one process a file, and which
# is kept (build-layers/ of the checkout, or KYV250_LAYERS_CACHE): a file is
# run through the preprocessor again only when it or a file its tree holds
# has changed since, so that a check after a small change takes a moment.
# A new or removed file of src/, or another compiler, starts afresh (a name
# that found no file may find one now); a file the preprocessor could not
# read is tried again every time (its tree is dated back to 1970). The runs are the rules of a make,
# which takes its job slots from the make that runs the check, if any (the
# test command's), and otherwise runs as many at once as there are
# processors (KYV250_JOBS=n: n).
cache=${KYV250_LAYERS_CACHE:-$PWD/build-layers}
trees=$cache/trees
mkdir -p "$trees"
key=$(
  echo "$cxx"
  "$cxx" --version 2>/dev/null | head -1
  find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort
)
if [ "$key" != "$(cat "$cache/key" 2>/dev/null)" ]; then
  rm -rf "$trees" "$cache/deps.mk"
  mkdir -p "$trees"
  printf '%s\n' "$key" >"$cache/key"
fi
mk=$cache/trees.mk
{
  echo ".PHONY: all"
  echo "all:"
  find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort | while IFS= read -r f; do
    tree="$trees/${f//\//@}.tree"
    echo "all: $tree"
    echo "$tree: $f"
    # shellcheck disable=SC2016
    printf '\t@if "%s" -x c++ -std=c++20 -w -nostdinc -nostdinc++ -Isrc -E -MM -MG -H -o /dev/null %s 2>$@.new; then mv $@.new $@; else mv $@.new $@.err; printf "FAILED %%s\\n" "$$(grep -v -m 1 "^\\.* " $@.err)" >$@; touch -d @0 $@; fi\n' \
      "$cxx" "$f"
  done
  echo "-include $cache/deps.mk"
} >"$mk"
parallel=(-j"${KYV250_JOBS:-$(nproc)}")
[[ ${MAKEFLAGS:-} == *jobserver-auth* ]] && parallel=()
make -s --no-print-directory "${parallel[@]}" -f "$mk" all
# What each tree depends on, for the next run: the files of src/ it holds.
find "$trees" -name '*.tree' -print0 | sort -z |
  xargs -0 -r awk '
    FNR == 1 { tree = FILENAME; print tree ":" }
    /^\.+ src\// { sub(/^\.+ /, ""); if (!seen[tree, $0]++) { print tree ": " $0; deps[$0] = 1 } }
    END { for (d in deps) print d ":" }' >"$cache/deps.mk.new"
mv "$cache/deps.mk.new" "$cache/deps.mk"
# Every folder includes something: a preprocessor that reported nothing did
# not run as this pass needs.
if [ -z "$(find "$trees" -name '*.tree' -size +0c -print -quit)" ]; then
  echo "check-layers: the preprocessor ($cxx) reported no include at all" >&2
  exit 2
fi
# One line "file<TAB>line of its tree" for each line of each tree.
find "$trees" -name '*.tree' -print0 | sort -z |
  xargs -0 -r awk '{ f = FILENAME; sub(/.*\//, "", f); sub(/\.tree$/, "", f); gsub("@", "/", f)
    print f "\t" $0 }' |
  awk -F '\t' -v levels="$levels" "$common"'
  function folder(path,   p) {
    if (path !~ /^src\/[^\/]+\//) return ""
    split(path, p, "/")
    return p[2]
  }
  {
    main = $1
    if ($2 ~ /^FAILED /) {
      printf "%s: the preprocessor could not read it: %s\n", main, substr($2, 8)
      bad = 1
      next
    }
    # Lines of the tree only (g++ adds a list of headers without guards).
    if ($2 !~ /^\.+ /) next
    stack[main, 0] = main
    entry = $2
    dots = entry; sub(/ .*/, "", dots)
    depth = length(dots)
    path = plain(substr(entry, depth + 2))
    stack[main, depth] = path
    from = stack[main, depth - 1]
    if ((from, path) in seen) next
    seen[from, path] = 1
    dir = folder(from)
    if (dir == "") next
    target = folder(path)
    if (target == "") {
      printf "%s: %s includes \"%s\", which lies outside the folders of src/ (as the compiler reads it)\n", from, dir, path
      bad = 1
    } else if (target != dir && !(target in level)) {
      printf "%s: includes unknown folder \"%s\" (as the compiler reads it)\n", from, target
      bad = 1
    } else if (target != dir && level[target] + 0 >= level[dir] + 0) {
      printf "%s: %s includes %s (%s), which is not below it (as the compiler reads it)\n", from, dir, target, path
      bad = 1
    }
  }
  END { exit bad }
' || bad=1

# Every folder of src/ must have its level.
for path in src/*/; do
  dir=$(basename "$path")
  if [ -z "${level[$dir]+x}" ]; then
    echo "src/$dir: folder without a level in tools/check-layers.sh"
    bad=1
  fi
done

if [ "$bad" -ne 0 ]; then
  echo "check-layers: includes run upward (see above)"
  exit 1
fi
echo "check-layers: every include looks down"
