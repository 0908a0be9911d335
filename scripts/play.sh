#!/usr/bin/env bash
# Installs what is needed, builds the game and its demo data, and starts it.
set -euo pipefail
caller="$(pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
. scripts/deps.sh
dwek_install_packages

cmake -S . -B build -DDWEK_TESTS=OFF -DDWEK_BENCH=OFF
cmake --build build -j "$(nproc)"

# With no display, the game runs its short session on SDL's offscreen
# driver and saves a screenshot of what it showed.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
  echo "No display: running on the offscreen driver; the screenshot goes to build/dwek-window.png"
fi

# The game runs from the build folder, where the data archive is generated.
cd build
if [ -x ./dwek ]; then
  exec ./dwek "$@"
fi
# Until the game program exists, run the newest tool there is: the MD5 tool,
# on the files named (relative to where the script was started), or on
# itself when none are.
tool="$root/build/tools/dwek-md5"
cd "$caller"
if [ $# -eq 0 ]; then
  set -- "$tool"
fi
exec "$tool" "$@"
