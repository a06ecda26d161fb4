#!/bin/bash
# Installs what the build and the tests need on Debian 12, when it is missing.
set -euo pipefail

need=(g++-mingw-w64-i686-posix mingw-w64-i686-dev g++-mingw-w64-x86-64-posix
      mingw-w64-x86-64-dev wine wine32:i386 wine64 xvfb xauth cmake make googletest
      ghostscript python3 libxtst6 x11-apps imagemagick fonts-wine
      fonts-dejavu-core)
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
