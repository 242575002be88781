#!/usr/bin/env bash
# Tests tools/check-layers.sh: in a copy of src/, a file of the lowest folder
# includes a header of the highest one in every spelling the compiler
# accepts, each on a line of its own; the check must fail and name every
# planted line. The copy as it is must pass, so that a failure comes from the
# plant. One run of the check judges all the lines, each on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
check=$PWD/tools/check-layers.sh

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r src "$copy/"
if ! "$check" "$copy" >/dev/null; then
  echo "check-layers-test: the unchanged copy of src/ fails the check" >&2
  exit 1
fi

# The highest folder's first header, included from the lowest folder.
low=$(find "$copy/src/platform" -name '*.cpp' | sort | head -1)
high=$(cd "$copy/src" && find app -name '*.h' | sort | head -1)
low_name=${low#"$copy/"}
tab=$'\t'
spellings=(
  "#include \"$high\""
  "#  include \"$high\""
  "# include \"$high\""
  "${tab}#${tab}include${tab}\"$high\""
  "#include\"$high\""
  "#include <$high>"
  "#include<$high>"
  "#include \"../$high\""
  "#include \"./../$high\""
  "#include \"../../src/$high\""
  "#/* a comment */include /**/ \"$high\""
  "%:include \"$high\""
  "#include_next <$high>"
)

first=$(($(wc -l <"$low") + 1))
printf '%s\n' "${spellings[@]}" >>"$low"
if out=$("$check" "$copy" 2>&1); then
  echo "check-layers-test: the check passed a file that includes a higher folder:" >&2
  printf '  %s\n' "${spellings[@]}" >&2
  exit 1
fi
failed=0
for i in "${!spellings[@]}"; do
  if ! grep -q "^$low_name:$((first + i)): " <<<"$out"; then
    echo "check-layers-test: not caught: ${spellings[$i]}"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "$out"
  exit 1
fi
echo "check-layers-test: all ${#spellings[@]} spellings of an upward include are caught"
