#!/bin/bash
# Builds everything (32-bit with tests, 64-bit program, and the 32-bit program
# once more with the Windows SDK's macros) and runs every test headless under
# Wine and a private Xvfb. Arguments go to CTest:
#   scripts/test.sh [-R Pattern ...]
# With --quick first, only the 32-bit build with the tests is made (not the
# other two), e.g. to build and run one test:
#   scripts/test.sh --quick -R Release
set -euo pipefail
source "$(dirname "$0")/env.sh"
quick=""
if [ "${1:-}" = --quick ]; then quick=1; shift; fi
"$ROOT/scripts/setup.sh"

echo "== building (i686, with tests)"
build_main
if [ -z "$quick" ]; then
    echo "== building (x86_64, the program only)"
    configure_and_build "$BUILD64" mingw-x86_64.cmake -DKLINGWERK_TESTS=OFF
    # The Visual Studio build is not made here: this one fails where a name of the
    # program is one of the Windows SDK's macros (cmake/sdk-macros/windows.h).
    echo "== building (i686, the program only, with the Windows SDK's macros, warnings as errors)"
    configure_and_build "$BUILDSDK" mingw-i686.cmake -DKLINGWERK_TESTS=OFF -DKLINGWERK_SDK_MACROS=ON
fi

make_prefix
make_dpi_prefix
start_xvfb
mount_small_drive
trap 'wineserver -k 2>/dev/null || true; WINEPREFIX="$DPI_PREFIX" wineserver -k 2>/dev/null || true
      stop_xvfb; unmount_small_drive' EXIT
"$ROOT/scripts/prefix-setup.sh"

echo "== running the tests (DISPLAY=$DISPLAY)"
wine_warm_up
WINEPREFIX="$DPI_PREFIX" wine_warm_up
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" --timeout 300 "$@"
