#!/bin/bash
# One-time settings inside the Wine prefix that the tests rely on; each step is
# idempotent. Runs with WINEPREFIX and DISPLAY set.
set -euo pipefail

# A floppy drive A: for the index builder's drive filter (it is not offered).
# A new drive is seen after wineserver -k.
new_drive=0
for d in a; do
    if [ ! -e "$WINEPREFIX/dosdevices/$d:" ]; then
        mkdir -p "$WINEPREFIX/drive_$d"
        ln -sfn "../drive_$d" "$WINEPREFIX/dosdevices/$d:"
        new_drive=1
    fi
done
if [ "$new_drive" = 1 ]; then
    wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
fi
