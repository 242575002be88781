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
# includes it (to this check, "manual/" is an unknown folder).
#
# One grep lists the includes of every folder and one awk judges them all.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A level=(
  [platform]=0 [widgets]=1 [memory]=2
  [editor]=3 [link]=3 [exchange]=3
  [trunk]=4 [keypad]=4
  [trunklink]=5 [tools]=5
  [panel]=6 [app]=7
)

# One pass over every include of a folder of src/ ("dir/name.h"): grep
# lists them, awk judges each by the levels.
folders=()
levels=""
for dir in "${!level[@]}"; do
  [ -d "src/$dir" ] && folders+=("src/$dir")
  levels+="$dir=${level[$dir]} "
done
bad=0
{ grep -rnE '^[[:space:]]*#include[[:space:]]+"[a-z0-9_]+/' "${folders[@]}" || true; } | awk -v levels="$levels" '
  BEGIN {
    n = split(levels, pairs, " ")
    for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); level[kv[1]] = kv[2] }
  }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    split(file, parts, "/"); dir = parts[2]
    target = rest; sub(/.*#include[[:space:]]+"/, "", target); sub(/\/.*/, "", target)
    if (target == dir) next
    if (!(target in level)) {
      printf "%s:%s: includes unknown folder \"%s\"\n", file, line, target; bad = 1
    } else if (level[target] + 0 >= level[dir] + 0) {
      printf "%s:%s: %s includes %s, which is not below it\n", file, line, dir, target; bad = 1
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
