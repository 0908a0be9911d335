#!/usr/bin/env bash
# Installs what is needed, builds the game and its demo data, and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
. scripts/deps.sh
dwek_install_packages

cmake -S . -B build -DDWEK_TESTS=OFF -DDWEK_BENCH=OFF
cmake --build build -j "$(nproc)"

# The game runs from the build folder, where the data archive is generated.
cd build
if [ -x ./dwek ]; then
  exec ./dwek "$@"
fi
# Until the game program exists, run the newest tool there is: the MD5 tool,
# on the files named, or on itself when none are.
if [ $# -eq 0 ]; then
  set -- ./tools/dwek-md5
fi
exec ./tools/dwek-md5 "$@"
