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
# Every include is read as the compiler reads it: any spacing around "#" and
# "include" (also none, a comment, and the digraph "%:"), quotes or angle brackets, and
# paths relative to the including file. A quoted name is looked for beside
# the including file first and then in src/ (the library's one include
# folder), a name in angle brackets in src/ only; the file found, its path
# made plain (".." and "." taken out), decides which folder is included. A
# name found in neither place counts where it points when it is relative
# ("../x.h") or climbs out of src/, as an include of its first folder when
# that is a folder of src/ (a missing file), and otherwise as a header of
# the system or of Qt.
#
# One find lists the files, one grep the includes of every folder and one awk
# judges them all.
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
# The awk reads the list of files first, then grep's lines
# "file:line:text" of every include directive.
# A comment on the line counts as a space, as it does to the compiler.
space='([[:space:]]|/\*.*\*/)*'
{ grep -rnE "^$space(#|%:)${space}include(_next)?$space[<\"]" "${folders[@]}" || true; } | awk -v levels="$levels" '
  BEGIN {
    n = split(levels, pairs, " ")
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); level[kv[1]] = kv[2] }
  }
  FNR == NR { exists[$0] = 1; next }
  # The path with "." and ".." taken out ("src/editor/../app/x.h" is
  # "src/app/x.h"); a ".." that climbs above the root is kept.
  function plain(path,   n, part, out, k, i, s) {
    n = split(path, part, "/")
    k = 0
    for (i = 1; i <= n; i++) {
      if (part[i] == "" || part[i] == ".") continue
      if (part[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
      out[++k] = part[i]
    }
    s = ""
    for (i = 1; i <= k; i++) s = s (i > 1 ? "/" : "") out[i]
    return s
  }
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
