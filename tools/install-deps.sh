#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# With --desktop (tools/build-and-run.sh), also what Help needs to show the
# user manual: the desktop opener xdg-open (xdg-utils) and, when no program
# for PDF files is set up yet, the PDF viewer mupdf. Run by a user without
# root and without sudo, it names the missing packages and the command that
# installs them as root, and stops.
set -euo pipefail
packages=(
  build-essential cmake pkg-config lld ccache
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-tools-14 jq
  fonts-dejavu-core fonts-liberation xvfb xauth xdotool
)
if [ "${1:-}" = "--desktop" ]; then
  packages+=(xdg-utils)
  if ! command -v xdg-mime >/dev/null 2>&1 ||
    [ -z "$(xdg-mime query default application/pdf 2>/dev/null)" ]; then
    packages+=(mupdf)
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  # Without root and without sudo nothing can be installed here: the user is
  # told what is missing and the one command that installs it as root.
  if ! command -v sudo >/dev/null 2>&1; then
    cat >&2 <<EOF_MISSING
These packages are missing: ${missing[*]}
They can only be installed as root, and this system has no sudo. Install
them with this command (it asks for the root password):

    su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'

then run this again.
EOF_MISSING
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y --no-install-recommends "${missing[@]}" ||
  { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; }
