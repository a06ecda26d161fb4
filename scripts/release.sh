#!/bin/bash
# Makes the download: builds the 32-bit program in its release configuration
# (in build-release, the program only) and writes
# build/release/klingwerk-<version>.zip with klingwerk.exe, LIESMICH.txt,
# LICENSE.txt and CHANGELOG.txt, and its SHA-256 sum beside it
# (klingwerk-<version>.zip.sha256). The last line it prints is the zip's path.
#
# The same commit gives the same bytes: the exe has no link time stamp and no
# source folder in it (CMakeLists.txt), and the zip's entries carry the time of
# the commit (or SOURCE_DATE_EPOCH, if set) in a fixed order with fixed
# attributes. The text files go in as CP1252 with CR LF, as Windows editors
# read them.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh"

echo "== building (i686, release configuration, the program only)"
cmake -S "$ROOT" -B "$BUILDREL" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKLINGWERK_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-s >/dev/null
cmake --build "$BUILDREL" -j "$JOBS" --target klingwerk

version="$(cat "$BUILDREL/generated/version.txt")"
cmake -DROOT="$ROOT" -DVERSION="$version" -P "$ROOT/cmake/check-version.cmake"
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || true)}"
if [ -z "$epoch" ]; then
    echo "release: no commit to take the time from; set SOURCE_DATE_EPOCH" >&2
    exit 1
fi
if [ -n "$(git -C "$ROOT" status --porcelain)" ]; then
    echo "== note: the worktree has uncommitted changes; they are in this zip"
fi

# The list of changes as plain text, in the code page and line ends of Windows.
python3 "$ROOT/scripts/changelog-txt.py" "$ROOT/CHANGELOG.md" "$BUILDREL/generated/CHANGELOG.txt"

out="$BUILD/release"
zip="$out/klingwerk-$version.zip"
mkdir -p "$out"
echo "== packing $zip"
python3 - "$zip" "$epoch" "$version" "$BUILDREL" "$ROOT" <<'PY'
import hashlib, os, struct, sys, time, zipfile

zip_path, epoch, version, build, root = sys.argv[1:]
epoch = int(epoch)

def check_exe(data):
    """Refuses an exe that is not the 32-bit program of this version, or
    that carries a link time stamp (two builds would then differ)."""
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    machine, _, stamp = struct.unpack_from('<HHI', data, pe + 4)
    if data[pe:pe + 4] != b'PE\0\0' or machine != 0x14C:
        sys.exit('release: klingwerk.exe is not a 32-bit Windows program')
    if stamp != 0:
        sys.exit('release: klingwerk.exe has a link time stamp')
    at = data.find(struct.pack('<I', 0xFEEF04BD))  # VS_FIXEDFILEINFO
    major, minor, patch = (int(p) for p in version.split('.'))
    want = struct.pack('<IIII', major << 16 | minor, patch << 16, major << 16 | minor, patch << 16)
    if at < 0 or data[at + 8:at + 24] != want:
        sys.exit('release: the version resource of klingwerk.exe is not ' + version)

def text(path):
    with open(path, encoding='utf-8') as f:
        return f.read().replace('\n', '\r\n').encode('cp1252')

with open(build + '/bin/klingwerk.exe', 'rb') as f:
    exe = f.read()
check_exe(exe)
entries = [
    ('klingwerk.exe', exe),
    ('LIESMICH.txt', text(build + '/generated/LIESMICH.txt')),
    ('LICENSE.txt', text(root + '/LICENSE')),
    ('CHANGELOG.txt', open(build + '/generated/CHANGELOG.txt', 'rb').read()),
]
stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip cannot hold times before 1980
tmp = zip_path + '.tmp'
with zipfile.ZipFile(tmp, 'w') as z:
    for name, data in entries:
        info = zipfile.ZipInfo(name, date_time=stamp)
        info.create_system = 0  # MS-DOS attributes, as Windows writes them
        info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE only (0 would get Unix rights)
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data, compresslevel=9)
os.replace(tmp, zip_path)
with open(zip_path, 'rb') as f:
    digest = hashlib.sha256(f.read()).hexdigest()
with open(zip_path + '.sha256', 'w') as f:
    f.write('%s  %s\n' % (digest, os.path.basename(zip_path)))
print('   SHA-256 ' + digest)
PY
echo "$zip"
