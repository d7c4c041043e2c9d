#!/usr/bin/env bash
# Installs what building and testing VELLOQUINE needs on Debian 12, skipping
# what is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy pkg-config
  libsqlite3-dev sqlite3 nlohmann-json3-dev libsimdjson-dev libssl-dev libbrotli-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver xvfb xauth dbus-x11 fonts-dejavu-core
  openbox x11-utils xdotool wmctrl xclip
  dbus at-spi2-core libglib2.0-bin python3-pyatspi gir1.2-atspi-2.0
  hunspell-en-us
  desktop-file-utils
  poppler-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's packages, from the committed lock file.
ui="$(dirname "$0")/../ui"
if [ ! -d "$ui/node_modules" ] || [ "$ui/package-lock.json" -nt "$ui/node_modules/.package-lock.json" ]; then
  (cd "$ui" && npm ci --no-audit --no-fund --loglevel=error)
fi
