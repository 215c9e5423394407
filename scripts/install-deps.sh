#!/bin/sh
# Installs every Debian 12 package that building, running and testing Tavrel needs.
# Safe to run again; works as root or through sudo.
set -eu

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E sh "$0" "$@"
fi

export DEBIAN_FRONTEND=noninteractive

# libfontconfig-dev: the program reads the font configuration at its start (configuring
# fails without it). libxkbcommon-dev: Qt's own CMake files look for it (for Qt's private
# GUI interface, which Tavrel does not use) and would otherwise report it missing.
PACKAGES="
    build-essential cmake ninja-build pkg-config git mold
    clang-14
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n
    libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6test6 libqt6concurrent6
    libgl-dev libfontconfig-dev libxkbcommon-dev
    libsqlite3-dev sqlite3
    libssl-dev
    libzip-dev
    libpugixml-dev
    libxlsxwriter-dev
    libpodofo-dev
    nlohmann-json3-dev
    libgtest-dev libgmock-dev googletest
    libbenchmark-dev
    fonts-dejavu-core fonts-roboto-unhinted
    xvfb xauth dbus-x11
    xdg-utils
    python3 python3-msoffcrypto-tool python3-openpyxl python3-xlwt
    qpdf poppler-utils
    p7zip-full
    desktop-file-utils
    dpkg-dev file lintian
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi
