#!/bin/bash
# Builds everything and runs the index build benchmark under Wine and a private
# Xvfb. The tree (100,000 empty files in 5,000 folders) is made once in
# build/bench-index-tree and kept for later runs.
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

echo "== index build benchmark (DISPLAY=$DISPLAY)"
wine "$BUILD/bin/bench_index.exe" "$(winepath -w "$BUILD")" | sed -u 's/\r$//'
