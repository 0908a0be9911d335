#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already there.
# Sourced by play.sh and test.sh.

DWEK_PACKAGES=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libvorbis-dev libogg-dev libstb-dev zlib1g-dev
  libfreetype-dev fonts-ocr-a espeak-ng
  libgl1-mesa-dri libegl1 libegl-mesa0 libgl1 mesa-utils
  clang libclang-rt-dev clang-format
)

dwek_install_packages() {
  local missing=()
  local p
  for p in "${DWEK_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
