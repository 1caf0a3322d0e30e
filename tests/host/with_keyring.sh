#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own. With --keyring, an unlocked
# gnome-keyring (the Secret Service) runs in it, keeping its files in a
# temporary folder; without it, no credential service is there at all.
set -euo pipefail
with_keyring=0
if [ "${1:-}" = "--keyring" ]; then with_keyring=1; shift; fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Without --keyring the bus knows no services at all, so nothing (gnome-keyring
# included) can be started on demand.
config=()
if [ "$with_keyring" = 0 ]; then
  cat >"$scratch/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$scratch</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  config=(--config-file="$scratch/bus.conf")
fi

# shellcheck disable=SC2016
dbus-run-session "${config[@]}" -- bash -c '
  if [ "$0" = 1 ]; then
    # A non-empty password unlocks (and creates) the login collection.
    printf %s kestrova-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  fi
  exec "$@"' "$with_keyring" "$@"
