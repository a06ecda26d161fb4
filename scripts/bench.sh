#!/bin/bash
# Builds everything and runs the benchmarks under Wine and a private Xvfb.
# The data (about 70 MB and 100,000 small files) is made once in
# build/bench-data and kept for later runs.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"

echo "== building (i686, with tests and benchmarks)"
configure_and_build "$BUILD" mingw-i686.cmake -DKLINGWERK_TESTS=ON
make_prefix
start_xvfb
trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
"$ROOT/scripts/prefix-setup.sh"
wineserver -p
wine cmd /c exit 0 >/dev/null 2>&1

mkdir -p "$BUILD/bench-data"
echo "== benchmarks (DISPLAY=$DISPLAY)"
wine "$BUILD/bin/klingwerk_bench.exe" "$(winepath -w "$BUILD/bench-data")" | sed -u 's/\r$//'
