#!/bin/bash
# Builds everything (32-bit with tests, 64-bit program, and the 32-bit program
# once more with the Windows SDK's macros) and runs every test headless under
# Wine and a private Xvfb.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"

echo "== building (i686, with tests)"
configure_and_build "$BUILD" mingw-i686.cmake -DKLINGWERK_TESTS=ON
echo "== building (x86_64, the program only)"
configure_and_build "$BUILD64" mingw-x86_64.cmake -DKLINGWERK_TESTS=OFF
# The Visual Studio build is not made here: this one fails where a name of the
# program is one of the Windows SDK's macros (cmake/sdk-macros/windows.h).
echo "== building (i686, the program only, with the Windows SDK's macros, warnings as errors)"
configure_and_build "$BUILDSDK" mingw-i686.cmake -DKLINGWERK_TESTS=OFF -DKLINGWERK_SDK_MACROS=ON

make_prefix
make_dpi_prefix
start_xvfb
mount_small_drive
trap 'wineserver -k 2>/dev/null || true; WINEPREFIX="$DPI_PREFIX" wineserver -k 2>/dev/null || true
      stop_xvfb; unmount_small_drive' EXIT
"$ROOT/scripts/prefix-setup.sh"

echo "== running the tests (DISPLAY=$DISPLAY)"
# A wineserver must be up before CTest starts, or Wine's services keep its
# output pipe open.
wineserver -p
wine cmd /c exit 0 >/dev/null 2>&1
WINEPREFIX="$DPI_PREFIX" wineserver -p
WINEPREFIX="$DPI_PREFIX" wine cmd /c exit 0 >/dev/null 2>&1
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" --timeout 300 "$@"
