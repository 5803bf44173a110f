#!/usr/bin/env bash
# Runs a command against a keyring of its own: a private session bus, and a Secret Service whose login keyring is
# made and unlocked with a throw-away password in a temporary HOME, so the user's own keyring is never touched.
set -euo pipefail

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_RUNTIME_DIR="$home/runtime" TALLYHOOP_TEST_KEYRING=1
unset GNOME_KEYRING_CONTROL

exec dbus-run-session -- bash -c '
    printf "test" | gnome-keyring-daemon --daemonize --login >/dev/null
    eval "$(gnome-keyring-daemon --start --components=secrets)"
    export GNOME_KEYRING_CONTROL
    exec "$@"' keyring "$@"
