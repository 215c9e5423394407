#!/bin/sh
# The Debian package as an officer's machine gets it: built from the build folder by
# CPack, its control fields and files as Debian expects them, its desktop entry valid,
# lintian without errors or warnings, and the program from the unpacked package (not
# from the build folder) starting with an empty data folder until its first frame.
#
#   debian_package_check.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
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
    "Priority: optional" "Maintainer: " "Description: " "Recommends: xdg-utils"; do
    grep -q "^ $field" "$work/info" || fail "control field \"$field\" missing"
done
depends=$(sed -n 's/^ Depends: //p' "$work/info")
# Computed from the linked libraries, and what is loaded without linking.
for package in libc6 libqt6core6 libqt6widgets6 libsqlite3-0 libssl3 libzip4 libpodofo0.9.8 \
    qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core; do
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
out=$(cd "$work" && env -u LD_LIBRARY_PATH HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen TAVREL_REPORT_FIRST_FRAME=1 \
    timeout 120 "$work/root/usr/bin/tavrel" 2>&1) || fail "the unpacked program ended with an error: $out"
echo "$out" | grep -q "^first frame ns: " || fail "the unpacked program drew no first frame: $out"
[ -f "$work/data/Tavrel/tavrel.sqlite" ] || fail "the unpacked program made no database in the empty data folder"

[ "$failed" -eq 0 ] && echo "Package $deb: checked"
exit "$failed"
