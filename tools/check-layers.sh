#!/usr/bin/env bash
# Fails when a source folder includes a folder above it. Each folder of src/
# may include itself and the folders of the levels below:
#
#   platform < memory < editor, link, exchange < trunk, keypad
#            < trunklink, tools < panel < app
#
# Folders of one level do not include each other. What a lower folder needs
# of a higher one comes through the hooks the higher one installs.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A level=(
  [platform]=0 [memory]=1
  [editor]=2 [link]=2 [exchange]=2
  [trunk]=3 [keypad]=3
  [trunklink]=4 [tools]=4
  [panel]=5 [app]=6
)

bad=0
for dir in "${!level[@]}"; do
  [ -d "src/$dir" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -E 's/.*#include[[:space:]]+"([a-z0-9_]+)\/.*/\1/' <<<"$rest")
    [ "$target" = "$dir" ] && continue
    if [ -z "${level[$target]+x}" ]; then
      echo "$file:$line: includes unknown folder \"$target\""
      bad=1
    elif [ "${level[$target]}" -ge "${level[$dir]}" ]; then
      echo "$file:$line: $dir includes $target, which is not below it"
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#include[[:space:]]+"[a-z0-9_]+/' "src/$dir" || true)
done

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
