# Sourced by the scripts: the build folders and the project's own Wine prefix.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KLINGWERK_BUILD:-$ROOT/build}"
BUILD64="$BUILD-x64"
BUILDSDK="$BUILD-sdkcheck" # the program with the Windows SDK's macros (test.sh)
BUILDREL="$BUILD-release"  # the program in its release configuration (release.sh)
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Wine maps Windows file names to Unix names in the locale it starts in; in
# the POSIX locale of a bare system, names with umlauts or CJK letters cannot
# exist. C.UTF-8 is always there on Debian, whatever the caller's environment.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE
# The run command and the pictures: a German user's Windows, whose own dialogs
# (file dialogs, folder browser) speak German. The tests keep C.UTF-8.
# A shell started before the set-up generated the locale cannot switch to it
# itself and says so; Wine, started afterwards, can.
german_locale() { export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 2>/dev/null; }
JOBS="$(nproc)"

configure_and_build() { # dir toolchain [extra cmake args]
    local dir="$1" tc="$2"; shift 2
    cmake -S "$ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$tc" "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

# A prefix of the project's own, with a virtual desktop (windows get a frame
# and the tray answers quickly) and Wine's own fonts.
make_prefix() {
    if [ ! -f "$WINEPREFIX/.klingwerk-ready" ]; then
        echo "== making the Wine prefix in $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.klingwerk-ready"
    fi
    # Wine's own fonts (fonts-wine: Tahoma for "MS Shell Dlg", MS Sans Serif,
    # Marlett for the caption buttons) are not found in /usr/share/wine/fonts
    # by Debian's Wine 8; in the prefix's Fonts folder they are.
    local f fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    for f in /usr/share/wine/fonts/*; do
        if [ -e "$f" ] && [ ! -e "$fonts/${f##*/}" ]; then ln -s "$f" "$fonts/"; fi
    done
}

# A prefix like the project's own, at another resolution: the tests of the
# windows' own fonts run in it a second time (LogPixels is the setting a
# Windows user changes for larger text). Other tests keep the 96 dpi prefix.
DPI_PREFIX="$BUILD/wineprefix-192dpi"
make_dpi_prefix() {
    (
        export WINEPREFIX="$DPI_PREFIX"
        make_prefix
        if [ ! -f "$WINEPREFIX/.klingwerk-192dpi" ]; then
            wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
            wineserver -w
            touch "$WINEPREFIX/.klingwerk-192dpi"
        fi
    )
}

XVFB_PID=""
start_xvfb() { # starts a private X server, sets DISPLAY
    local fdfile; fdfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}
stop_xvfb() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; XVFB_PID=""; }

# A drive V: of one megabyte on a tmpfs of its own, for the tests of a full
# disk. Mounting needs root, as the test command has; without it those tests
# are skipped. prefix-setup.sh maps the folder as V:.
SMALL_DRIVE="$BUILD/small-disk"
mount_small_drive() {
    mkdir -p "$SMALL_DRIVE"
    mountpoint -q "$SMALL_DRIVE" && return 0
    mount -t tmpfs -o size=1m,mode=1777 tmpfs "$SMALL_DRIVE" 2>/dev/null ||
        echo "== could not mount a small drive: the tests of a full disk are skipped"
}
unmount_small_drive() { mountpoint -q "$SMALL_DRIVE" && umount -l "$SMALL_DRIVE"; return 0; }

# The build folder $BUILD has one set of settings (32-bit, tests on), the same
# for run.sh, test.sh, bench.sh and screenshots.sh, so that none of them
# changes what another configured and nothing is rebuilt for that. Builds the
# targets named, or everything.
build_main() { # [targets...]
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
        -DKLINGWERK_TESTS=ON >/dev/null
    if (($#)); then
        cmake --build "$BUILD" -j "$JOBS" --target "$@"
    else
        cmake --build "$BUILD" -j "$JOBS"
    fi
}

# Before Wine programs run whose output is read through a pipe (CTest, the
# benchmarks, the screenshot driver): a wineserver must be up and Wine's
# services started, or the services that the first program starts inherit the
# pipe and keep it open; each test then takes seconds, or CTest waits for good.
# The server must stay for the whole run: `wineserver -p` makes one that stays
# only when none is running. With one running (a Wine call of the set-up
# started it, or it is still ending after `wineserver -k`) it exits 2, which
# ends a script under set -e, and that server goes when its last program ends,
# so that a later program starts a new one with Wine's services. So the
# prefix's server is ended first.
wine_warm_up() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
    wine cmd /c exit 0 >/dev/null 2>&1
}
