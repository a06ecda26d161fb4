#!/bin/bash
# Makes the README's pictures again (docs/*.png) from the real program: builds
# it as the run command does, together with the screenshot driver
# (tools/screenshots.cpp), and runs both under Wine on a private Xvfb, in a
# prefix of their own (build/screenshots/wineprefix) with the demo collection
# as drive M:. The program runs from a copy of its own in
# build/screenshots/app, so that build/bin, its index and its settings stay
# as they are. Run it after a change to the windows and commit the pictures.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"

SHOTS="$BUILD/screenshots"
export WINEPREFIX="$SHOTS/wineprefix"

echo "== building (i686, the program and the screenshot driver)"
build_main klingwerk klingwerk_screenshots

# The program's folder without index and settings: it starts as on a new machine.
rm -rf "$SHOTS/app" "$SHOTS/out"
mkdir -p "$SHOTS/app" "$SHOTS/out"
cp "$BUILD/bin/klingwerk.exe" "$SHOTS/app/"

make_prefix
"$ROOT/scripts/make-demo.sh" "$BUILD/demo"
ln -sfn "$BUILD/demo" "$WINEPREFIX/dosdevices/m:"

# The synchronizer mirrors M:\Klassik into C:\Sicherung\Klassik, a copy made
# earlier: one file is as it was, one is older than its reference (updated),
# two are missing (copied), and one file and one folder have no counterpart
# any more (deleted).
ziel="$WINEPREFIX/drive_c/Sicherung/Klassik"
rm -rf "$WINEPREFIX/drive_c/Sicherung"
mkdir -p "$ziel/Mozart" "$ziel/Beethoven"
cp -p "$BUILD/demo/Klassik/Mozart/Requiem - Lacrimosa.mp3" "$ziel/Mozart/"
cp "$BUILD/demo/Klassik/Mozart/Kleine Nachtmusik.mp3" "$ziel/Mozart/"
touch -d '2019-03-01 12:00' "$ziel/Mozart/Kleine Nachtmusik.mp3"
printf 'ID3demo' > "$ziel/Mozart/Zauberflöte - Ouvertüre.mp3"
printf 'ID3demo' > "$ziel/Beethoven/Für Elise.mp3"
wineserver -k 2>/dev/null || true # so that the new drive is seen
german_locale # Wine takes its language from the locale it starts in

start_xvfb
trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
wine_warm_up

echo "== taking the pictures (DISPLAY=$DISPLAY)"
wine "$BUILD/bin/klingwerk_screenshots.exe" "$(winepath -w "$SHOTS/app/klingwerk.exe")" \
    "$(winepath -w "$SHOTS/out")" 'M:\Klassik' 'C:\Sicherung\Klassik' \
    'C:\Programme\Winamp\winamp.exe' 2> >(grep -v 'Read access denied for device' >&2) |
    sed -u 's/\r$//'

mkdir -p "$ROOT/docs"
for name in main index liste synchronizer optionen; do
    # Without time stamps: an unchanged window gives an unchanged file.
    convert "$SHOTS/out/$name.bmp" -strip -define png:exclude-chunks=date,time \
        "$ROOT/docs/$name.png"
    echo "   docs/$name.png"
done
