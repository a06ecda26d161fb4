#!/bin/bash
# Builds everything and runs the benchmarks under Wine and a private Xvfb:
#   scripts/bench.sh [search|index|sync|all]   (default: all)
# The data is made once in the build folder and kept for later runs:
# build/bench-data (a 1,000,000-line index and 100,000 small files),
# build/bench-index-tree (100,000 empty files in 5,000 folders) and
# build/bin/bench-sync (10,000 files in 1,000 folders).
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"
what="${1:-all}"

echo "== building (i686, with tests and benchmarks)"
build_main
make_prefix
start_xvfb
trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
"$ROOT/scripts/prefix-setup.sh"
wine_warm_up
echo "== benchmarks (DISPLAY=$DISPLAY)"

if [ "$what" = all ] || [ "$what" = search ]; then
    mkdir -p "$BUILD/bench-data"
    echo "-- count and index search"
    wine "$BUILD/bin/bench_search.exe" "$(winepath -w "$BUILD/bench-data")" | sed -u 's/\r$//'
fi
if [ "$what" = all ] || [ "$what" = index ]; then
    echo "-- index build"
    wine "$BUILD/bin/bench_index.exe" "$(winepath -w "$BUILD")" | sed -u 's/\r$//'
fi
if [ "$what" = all ] || [ "$what" = sync ]; then
    echo "-- synchronizer"
    wine "$BUILD/bin/bench_sync.exe" | sed -u 's/\r$//'
fi
