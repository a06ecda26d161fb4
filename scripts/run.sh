#!/bin/bash
# Builds Klingwerk and starts it under Wine, with a demo collection mapped as
# drive M:. Without a display it starts Xvfb and says how to look.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"

echo "== building (i686)"
build_main klingwerk # the build folder of the test command, with its settings
make_prefix
"$ROOT/scripts/make-demo.sh" "$BUILD/demo"
ln -sfn "$BUILD/demo" "$WINEPREFIX/dosdevices/m:"
wineserver -k 2>/dev/null || true # so that the new drive is seen
german_locale # Wine takes its language from the locale it starts in

if [ -z "${DISPLAY:-}" ]; then
    start_xvfb
    trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
    echo "== no display: Klingwerk runs on the private X server $DISPLAY."
    echo "   To look:  DISPLAY=$DISPLAY import -window root /tmp/klingwerk.png"
fi
echo "== starting $BUILD/bin/klingwerk.exe (index and settings live beside it)"
wine "$BUILD/bin/klingwerk.exe"
