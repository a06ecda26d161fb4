#!/bin/bash
# One-time settings inside the Wine prefix that the tests rely on; each step is
# idempotent. Runs with WINEPREFIX and DISPLAY set.
set -euo pipefail

# The synchronizer's tests mirror into and out of whole drives: S: and Y: are
# two folders of the build tree, and N: gives a third one a second name, W: a
# folder inside it; V: is
# the small drive of the tests of a full disk (mounted by the test command). A
# new drive is seen after wineserver -k.
sync_drives_new=""
build="$(cd "$WINEPREFIX/.." && pwd)"
for d in s y n v w; do
    folder="$build/syncdrive-$d"
    [ "$d" = v ] && folder="$build/small-disk"
    # W: stands for a folder inside N:'s, as a drive letter made by subst does.
    [ "$d" = w ] && folder="$build/syncdrive-n/Innen"
    mkdir -p "$folder"
    if [ "$(readlink "$WINEPREFIX/dosdevices/$d:" 2>/dev/null)" != "$folder" ]; then
        ln -sfn "$folder" "$WINEPREFIX/dosdevices/$d:"
        sync_drives_new=1
    fi
done
if [ -n "$sync_drives_new" ]; then wineserver -k 2>/dev/null || true; fi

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
