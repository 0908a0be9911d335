#!/usr/bin/env bash
# Times our MD5 beside md5sum on the same 64 MiB of bytes, in one run:
#   bash bench/md5-vs-md5sum.sh [build-dir]     (default: build-test)
# Both read the same file from the page cache; each is run five times and
# the best time counts. Then the in-memory benchmark runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
tool="$build/tools/dwek-md5"
bench="$build/bench/bench_Md5Bench"
if [ ! -x "$tool" ]; then
  echo "missing $tool: build first (bash scripts/test.sh)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data.bin"
# 64 MiB of incompressible bytes.
head -c 67108864 /dev/urandom >"$data"

best() {
  local bestNs="" start end ns i
  for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ns=$((end - start))
    if [ -z "$bestNs" ] || [ "$ns" -lt "$bestNs" ]; then
      bestNs=$ns
    fi
  done
  echo "$bestNs"
}

ours="$("$tool" "$data" | cut -d' ' -f1)"
theirs="$(md5sum "$data" | cut -d' ' -f1)"
if [ "$ours" != "$theirs" ]; then
  echo "digests differ: dwek-md5 $ours, md5sum $theirs" >&2
  exit 1
fi

oursNs="$(best "$tool" "$data")"
theirsNs="$(best md5sum "$data")"
awk -v o="$oursNs" -v t="$theirsNs" 'BEGIN {
  mib = 64
  printf "64 MiB, same bytes, best of 5 (digest %s)\n", "'"$ours"'"
  printf "  dwek-md5: %8.1f ms  %7.1f MiB/s\n", o / 1e6, mib / (o / 1e9)
  printf "  md5sum:   %8.1f ms  %7.1f MiB/s\n", t / 1e6, mib / (t / 1e9)
  printf "  ratio dwek-md5 / md5sum: %.2f (aim: 1.10 or less)\n", o / t
}'

if [ -x "$bench" ]; then
  # Google Benchmark 1.8 takes the minimum time with a unit ("0.5s"); older
  # versions refuse that and take a bare number of seconds. Ask which one
  # this build has, then run it with its errors shown.
  minTime=0.5s
  if ! "$bench" --benchmark_list_tests=true --benchmark_min_time="$minTime" >/dev/null 2>&1; then
    minTime=0.5
  fi
  "$bench" --benchmark_min_time="$minTime"
fi
