#!/bin/bash
# Builds Klingwerk and starts it under Wine, with a demo collection mapped as
# drive M:. Without a display it starts Xvfb with a VNC server for this
# machine only and says where to connect. It returns when the program ends.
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

VNC_PID=""
# A VNC server on the private X server, for this machine only (localhost),
# with a password made for this start alone: anyone else logged in here could
# otherwise take over the program. x11vnc reads the password from a file only
# this user may read and removes it at once ("rm:"), so it stands in no
# command line. Sets VNC_PORT and VNC_PASSWORD.
start_vnc() {
    local log pwfile; log="$(mktemp)"; pwfile="$(mktemp)" # mktemp: mode 600
    VNC_PASSWORD="$(python3 -c 'import secrets; print(secrets.token_urlsafe(6))')" # 8 characters: VNC reads 8 at most
    printf '%s\n' "$VNC_PASSWORD" >"$pwfile"
    x11vnc -display "$DISPLAY" -localhost -passwdfile "rm:$pwfile" -forever -shared \
        -autoport 5900 -o "$log.err" >"$log" 2>/dev/null &
    VNC_PID=$!
    VNC_PORT=""
    for _ in $(seq 100); do
        VNC_PORT="$(sed -n 's/^PORT=//p' "$log")"
        [ -n "$VNC_PORT" ] && break
        kill -0 "$VNC_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$log" "$log.err" "$pwfile"
}
stop_vnc() { [ -n "$VNC_PID" ] && kill "$VNC_PID" 2>/dev/null; VNC_PID=""; }

if [ -z "${DISPLAY:-}" ]; then
    start_xvfb
    start_vnc
    trap 'wineserver -k 2>/dev/null || true; stop_vnc; stop_xvfb' EXIT
    echo "== no display: Klingwerk runs on the private X server $DISPLAY."
    if [ -n "$VNC_PORT" ]; then
        echo "   To use it, connect a VNC viewer on this machine to localhost:$VNC_PORT"
        echo "   (for example: vncviewer localhost::$VNC_PORT) with the password $VNC_PASSWORD"
        echo "   (made for this start only). The VNC server listens on localhost only; from"
        echo "   another machine, forward the port first: ssh -L $VNC_PORT:localhost:$VNC_PORT <this machine>"
    else
        echo "   The VNC server (x11vnc) did not start: the program cannot be used from here."
    fi
    echo "   To take a picture:  DISPLAY=$DISPLAY import -window root /tmp/klingwerk.png"
fi
echo "== starting $BUILD/bin/klingwerk.exe (index and settings live beside it)"
echo "   This terminal stays with Klingwerk until it ends (Datei > Beenden, or Ctrl+C here)."
wine "$BUILD/bin/klingwerk.exe"
