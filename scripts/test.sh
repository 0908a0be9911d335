#!/usr/bin/env bash
# Builds every test and runs them all with ctest.
#   scripts/test.sh             normal build in build-test/
#   scripts/test.sh --sanitize  AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
. scripts/deps.sh
dwek_install_packages

sanitize=OFF
dir=build-test
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=ON
  dir=build-asan
fi
jobs="$(nproc)"

# Headless by default: SDL's offscreen video (EGL on Mesa) and no audio device.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ "$sanitize" = ON ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # Mesa's software rasterizer draws on the calling thread: its worker
  # threads, alive at exit, can crash LeakSanitizer's scan of the threads.
  export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
fi

fuzz=OFF
if [ "$sanitize" = OFF ] && command -v clang++ >/dev/null 2>&1; then
  fuzz=ON
fi

cmake -S . -B "$dir" -DDWEK_WERROR=ON -DDWEK_SANITIZE="$sanitize" \
  -DDWEK_BENCH=$([ "$sanitize" = ON ] && echo OFF || echo ON) \
  -DDWEK_FUZZ="$fuzz"
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
