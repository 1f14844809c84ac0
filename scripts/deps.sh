#!/usr/bin/env bash
# Installs the Debian 12 packages Kalligon needs to build, test and run. Safe to run again:
# it only calls apt-get when something is missing. Needs root (or sudo) for the install.
# With --fuzz it also installs what scripts/fuzz.sh needs (clang and its libFuzzer runtime).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-terminus-otb
  xvfb xauth imagemagick python3-pil
  clang-format
  dpkg-dev fakeroot file desktop-file-utils appstream shared-mime-info xdg-utils scdoc
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
