#!/bin/sh
# The Debian package as an officer's machine gets it: built from the build folder by
# CPack, its control fields and files as Debian expects them, its desktop entry valid,
# lintian without errors or warnings, and the program from the unpacked package (not
# from the build folder) starting with an empty data folder until its first frame, the
# folder and database its user's alone. Packed a second time (later, under another
# umask) it is the same file, its times are the commit's, and its library carries no
# time of the files compiled into it.
#
#   debian_package_check.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
source=$(sed -n 's/^Tavrel_SOURCE_DIR:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$build/tavrel_${version}_${arch}.deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

rm -f "$deb"
cmake --build "$build" --target package >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: CPack wrote no $deb"; ls "$build"/*.deb 2>/dev/null; exit 1; }

# Control fields.
dpkg-deb --info "$deb" >"$work/info"
for field in "Package: tavrel" "Version: $version" "Architecture: $arch" "Section: misc" \
    "Priority: optional" "Maintainer: " "Description: "; do
    grep -q "^ $field" "$work/info" || fail "control field \"$field\" missing"
done
# Qt's Wayland plug-in is a package of its own; the desktop's handlers open links.
recommends=$(sed -n 's/^ Recommends: //p' "$work/info")
for package in qt6-wayland xdg-utils; do
    echo "$recommends" | grep -q "\(^\|, \)$package\( \|,\|$\)" || fail "Recommends lacks $package: $recommends"
done
depends=$(sed -n 's/^ Depends: //p' "$work/info")
# Computed from the linked libraries, and what is loaded without linking.
# libqt6gui6 carries Qt's X11 platform plug-in; libfontconfig1 the font configuration
# the program reads at its start.
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libssl3 libzip4 libpodofo0.9.8 \
    libfontconfig1 qt6-translations-l10n fonts-dejavu-core; do
    echo "$depends" | grep -q "\(^\|, \)$package\( \|,\|$\)" || fail "Depends lacks $package: $depends"
done
# German and English in the long description.
grep -q "Ortsgruppe" "$work/info" || fail "no German description"
grep -q "local group" "$work/info" || fail "no English description"

# Files.
dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/contents"
libdir="./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/tavrel"
for path in ./usr/bin/tavrel ./usr/share/applications/tavrel.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tavrel.svg ./usr/share/man/man1/tavrel.1.gz \
    ./usr/share/doc/tavrel/copyright ./usr/share/doc/tavrel/changelog.gz \
    "$libdir/libtavrel-app.so.$version" "$libdir/modules/tavrel-pdf-forms.so"; do
    grep -qx "$path" "$work/contents" || fail "$path not in the package"
done
for size in 16 22 24 32 48 64 128 256 512; do
    grep -qx "./usr/share/icons/hicolor/${size}x${size}/apps/tavrel.png" "$work/contents" ||
        fail "icon ${size}x${size} not in the package"
done
# Nothing of the build or the tests.
if grep -q "test\|bench\|\.a$\|/include/" "$work/contents"; then
    fail "build or test files in the package: $(grep "test\|bench\|\.a$\|/include/" "$work/contents")"
fi

dpkg-deb -x "$deb" "$work/root"
said=$(desktop-file-validate "$work/root/usr/share/applications/tavrel.desktop" 2>&1) || fail "desktop-file-validate: $said"
[ -z "$said" ] || fail "desktop-file-validate: $said"

# lintian, Debian's own checks: errors and warnings fail (informational tags do not).
lintian --allow-root --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian"; }

# The unpacked program uses the unpacked library and starts until its first frame.
app=$(ldd "$work/root/usr/bin/tavrel" | grep libtavrel-app || true)
case "$app" in
    *"$work/root/"*) ;;
    *) fail "the unpacked program does not use the unpacked library: $app" ;;
esac
mkdir -p "$work/home" "$work/data"
out=$(cd "$work" && umask 022 && env -u LD_LIBRARY_PATH HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen TAVREL_REPORT_FIRST_FRAME=1 \
    timeout 120 "$work/root/usr/bin/tavrel" 2>&1) || fail "the unpacked program ended with an error: $out"
echo "$out" | grep -q "^first frame ns: " || fail "the unpacked program drew no first frame: $out"
[ -f "$work/data/Tavrel/tavrel.sqlite" ] || fail "the unpacked program made no database in the empty data folder"
for made in "700 $work/data/Tavrel" "600 $work/data/Tavrel/tavrel.sqlite"; do
    mode=$(stat -c %a "${made#* }" 2>/dev/null || echo none)
    [ "$mode" = "${made%% *}" ] || fail "${made#* } has mode $mode, not ${made%% *}"
done

# The same package again, packed later and under another umask: every time in it is the
# commit's (or SOURCE_DATE_EPOCH's), every mode the package's own.
(umask 077 && cpack --config "$build/CPackConfig.cmake" -B "$work/again" >"$work/cpack-again.log" 2>&1) ||
    { cat "$work/cpack-again.log"; fail "packing a second time"; }
cmp "$deb" "$work/again/$(basename "$deb")" || fail "packed a second time, the package differs"
expected=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || true)}
if [ -n "$expected" ]; then
    times=$(dpkg-deb --fsys-tarfile "$deb" | python3 -c '
import sys, tarfile
print(" ".join(sorted({str(m.mtime) for m in tarfile.open(fileobj=sys.stdin.buffer, mode="r|")})))')
    [ "$times" = "$expected" ] || fail "the package's files have the times $times, not the commit's $expected"
fi
# The compiled-in fonts: rcc would write each file's time (milliseconds, big-endian).
python3 - "$work/root/$libdir/libtavrel-app.so.$version" "$build"/src/pdf_fonts/*.ttf <<'EOF_PY' || fail "the library carries file times"
import os, struct, sys
library = open(sys.argv[1], "rb").read()
fonts = sys.argv[2:]
if not fonts:
    sys.exit("no compiled-in font found to compare")
for font in fonts:
    if struct.pack(">Q", os.stat(font).st_mtime_ns // 1000000) in library:
        sys.exit("the time of " + font + " is in the library")
EOF_PY

[ "$failed" -eq 0 ] && echo "Package $deb: checked"
exit "$failed"
