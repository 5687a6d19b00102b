#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build and test, only those missing.
# Runs apt-get as root, or through sudo for another user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev zlib1g-dev
  # The game services' HTTP client on the desktop.
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # The house style: tools/format.sh and the checks of .clang-tidy.
  clang-format clang-tidy
  # The tests' windowed runs on a virtual display, the mouse of a game played by hand
  # there, and the check of the menu entry.
  xvfb xauth xdotool desktop-file-utils
  # The browser test: the page in headless Chromium, in a network namespace.
  chromium iproute2
  # The sounds' encoder (tools/gen_sound.py) and the page's compressed copies (tools/web.sh).
  vorbis-tools brotli
  # The game services' server: HTTP(S), its two databases, and PostgreSQL itself for its
  # tests (tools/postgres.sh), with openssl for the HTTPS test's certificate.
  libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
