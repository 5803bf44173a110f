#!/usr/bin/env bash
# Installs what is missing, builds with the CI preset (warnings as errors, ASan + UBSan) and runs every test; the
# test preset carries the sanitizer settings, so `ctest --preset ci` alone behaves the same.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-node-deps.sh
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" "$@"
