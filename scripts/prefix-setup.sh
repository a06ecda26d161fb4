#!/bin/bash
# One-time settings inside the Wine prefix that the tests rely on; each step is
# idempotent. Runs with WINEPREFIX and DISPLAY set.
set -euo pipefail

# The synchronizer's tests mirror into and out of whole drives: S: and Y: are
# two folders of the build tree. A new drive is seen after wineserver -k.
sync_drives_new=""
for d in s y; do
    folder="$(cd "$WINEPREFIX/.." && pwd)/syncdrive-$d"
    mkdir -p "$folder"
    if [ "$(readlink "$WINEPREFIX/dosdevices/$d:" 2>/dev/null)" != "$folder" ]; then
        ln -sfn "$folder" "$WINEPREFIX/dosdevices/$d:"
        sync_drives_new=1
    fi
done
if [ -n "$sync_drives_new" ]; then wineserver -k 2>/dev/null || true; fi
