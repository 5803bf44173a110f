#!/usr/bin/env bash
# Installs the npm packages of the browser tests (no browser download: tests use Debian's chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f tests/e2e/package.json ]; then
    cd tests/e2e
    if [ ! -d node_modules ] || [ package.json -nt node_modules ] || [ package-lock.json -nt node_modules ]; then
        PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
        touch node_modules
    fi
fi
