#!/usr/bin/env bash
# Installs what is missing, builds the release preset (only what changed) and launches Tallyhoop. With no display to
# show it on, it says how to run it on a virtual screen instead and starts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat <<'TEXT'
No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so Tallyhoop has nowhere to show its windows.
Nothing was installed, built or started.

To run it on a virtual screen (Xvfb), from this folder:

    xvfb-run -n 99 -s "-screen 0 1920x1080x24 -ac" scripts/run.sh

and, from another terminal while it runs, to take a screenshot of that screen:

    DISPLAY=:99 import -window root tallyhoop-screen.png
TEXT
    exit 1
fi

scripts/install-deps.sh
# Configured once; after that the build itself re-runs CMake when a CMake file changed. A changed preset file is the
# one input the build does not watch.
if [ ! -f build/release/build.ninja ] || [ CMakePresets.json -nt build/release/CMakeCache.txt ]; then
    cmake --preset release
fi
cmake --build --preset release -j "$(nproc)"
exec build/release/tallyhoop "$@"
