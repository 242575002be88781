#!/usr/bin/env bash
# Tests tools/check-layers.sh: in a small copy of src/, files of the lowest folder
# include a header of the highest one, each in another spelling that the
# compiler accepts (one file a spelling); the check must fail and name every
# planted file, and its compiler's pass must name each but the one under a
# condition that is off, which only the pass over the text sees. The copy as
# it is must pass, so that a failure comes from the plants. One run of the
# check judges all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
check=$PWD/tools/check-layers.sh

# The copy holds the highest folder's first header and a source of the
# lowest folder with its own header: enough for every kind of include to be
# found where the compiler finds it, and small, so that the check runs in a
# moment (the whole of src/ is checked by the check itself).
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
high=$(cd src && find app -name '*.h' | sort | head -1)
low=$(cd src && find platform -name '*.cpp' | sort | head -1)
for file in "$high" "$low" "${low%.cpp}.h"; do
  mkdir -p "$copy/src/${file%/*}"
  cp "src/$file" "$copy/src/$file"
done
if ! "$check" "$copy" >/dev/null; then
  echo "check-layers-test: the unchanged copy fails the check" >&2
  exit 1
fi

# The highest folder's first header, included from the lowest folder.
tab=$'\t'
nl=$'\n'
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
  # The name on the line after the directive, the directive after "#", and
  # the name given by a macro.
  "#include \\${nl}\"$high\""
  "#\\${nl}include \"$high\""
  "#define KYV_PLANTED \"$high\"${nl}#include KYV_PLANTED"
  # Under a condition that is off: the compiler opens nothing.
  "#if 0${nl}#include \"$high\"${nl}#endif"
)
conditional=$((${#spellings[@]} - 1))

for i in "${!spellings[@]}"; do
  printf '%s\n' "${spellings[$i]}" >"$copy/src/platform/planted_$i.cpp"
done
if out=$("$check" "$copy" 2>&1); then
  echo "check-layers-test: the check passed files that include a higher folder:" >&2
  printf '  %s\n' "${spellings[@]}" >&2
  exit 1
fi
failed=0
for i in "${!spellings[@]}"; do
  file="src/platform/planted_$i.cpp"
  if ! grep -q "^$file:" <<<"$out"; then
    echo "check-layers-test: not caught: ${spellings[$i]}"
    failed=1
  elif [ "$i" -ne "$conditional" ] &&
    ! grep -q "^$file: .*(as the compiler reads it)$" <<<"$out"; then
    echo "check-layers-test: not caught by the compiler's pass: ${spellings[$i]}"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "$out"
  exit 1
fi
echo "check-layers-test: all ${#spellings[@]} spellings of an upward include are caught"
