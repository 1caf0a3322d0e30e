# Shared by scripts/setup, scripts/run and scripts/test.
# shellcheck shell=bash

KESTROVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export KESTROVA_ROOT

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The web engine refuses to start its sandbox as root, and has no GPU under a
# virtual display. Set only what the situation needs.
web_engine_environment() {
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu"
  fi
}

configure_and_build() {
  local preset=$1
  say "Configuring ($preset)"
  cmake --preset "$preset" >/dev/null
  say "Building ($preset)"
  cmake --build --preset "$preset"
}

# The Debian package from the default build, into build/package/ (an earlier one is removed
# first, so a failure never leaves a stale package behind).
build_package() {
  say "Packaging (CPack)"
  rm -f "$KESTROVA_ROOT"/build/package/kestrova_*.deb
  cmake --build --preset default --target kestrova kestrova_install_files &&
    (cd "$KESTROVA_ROOT/build" && cpack --config CPackConfig.cmake >/dev/null)
}
