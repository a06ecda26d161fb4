#!/bin/bash
# Installs what the build and the tests need on Debian 12, when it is missing.
set -euo pipefail

need=(g++-mingw-w64-i686-posix mingw-w64-i686-dev g++-mingw-w64-x86-64-posix
      mingw-w64-x86-64-dev wine wine32:i386 wine64 xvfb xauth cmake make googletest
      ghostscript python3 libxtst6 x11-apps imagemagick fonts-wine
      fonts-dejavu-core locales x11vnc)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}"
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The run command and the pictures start Wine in German, so that the system's
# own dialogs speak German as on a German user's Windows.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    echo "== generating the locale de_DE.UTF-8"
    if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
    fi
    locale-gen >/dev/null
fi
