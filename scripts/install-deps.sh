#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark.
# Idempotent: when everything is present it does nothing (no apt-get update, no sudo).
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++ ccache
    qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-websockets-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev
    qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
    qml6-module-qtquick-templates qml6-module-qtquick-shapes qml6-module-qtquick-dialogs
    qml6-module-qt-labs-folderlistmodel qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme
    qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtmultimedia qml6-module-qt5compat-graphicaleffects
    qtkeychain-qt6-dev gnome-keyring dbus
    libasio-dev libqrencode-dev zlib1g-dev libpoppler-qt6-dev libtesseract-dev tesseract-ocr-eng
    libfasttext-dev fasttext libheif-dev qt6-image-formats-plugins
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick xdotool gdb desktop-file-utils fonts-dejavu-core fonts-noto-color-emoji
    chromium wrk sox zbar-tools python3 python3-websockets nginx curl linux-perf
    clang libclang-rt-14-dev llvm
)

# One query for the whole list (one per package took seconds): a package the answer does not mark as fully
# installed ("ii") is missing.
installed=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Package}\n' "${packages[@]}" 2>/dev/null |
    awk -F'|' '$1 ~ /^ii/ { printf "%s ", $2 }' || true) "
missing=()
for p in "${packages[@]}"; do
    case "$installed" in
    *" $p "*) ;;
    *) missing+=("$p") ;;
    esac
done
# Node.js and npm drive the browser tests; a machine may carry its own Node.js build that bundles npm.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
