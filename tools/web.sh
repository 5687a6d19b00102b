#!/usr/bin/env bash
# The game as a web page: installs what is missing (Debian's emscripten), builds the
# browser's libraries from Debian's source packages (cached: a second run finds them),
# then the game, and serves the page on this machine.
#   bash tools/web.sh            build, then serve on 127.0.0.1 (PORT, default 8080), each
#                                file compressed as the browser takes it (tools/web/serve.py)
#   bash tools/web.sh --online   the same, with our game services' server: the page's server
#                                sends the page's requests for /v1/... on to it, so the page
#                                plays online. It starts one (tools/server.sh) on 127.0.0.1
#                                (SERVICES_PORT, default 8787), or uses SERVICES_URL's
#   bash tools/web.sh --build    build only
#   bash tools/web.sh --deps     the libraries only (prints the folder they are in)
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"

# The home-screen icons come from the game's SVG through the desktop's own rasteriser
# (tools/desktop/icon_png.cpp, on SDL_image); brotli makes the smallest compressed copies.
packages=(emscripten dpkg-dev cmake ninja-build python3 nlohmann-json3-dev g++ pkg-config libsdl2-dev
  libsdl2-image-dev brotli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
prefix="$(bash tools/web/deps.sh)"
if [ "$mode" = "--deps" ]; then echo "$prefix"; exit 0; fi

# The game, from the same sources as the desktop's.
nice -n 10 emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLINGHOOPS_WEB_DEPS="$prefix" >/dev/null
nice -n 10 cmake --build build/web -j "${SLINGHOOPS_JOBS:-$(nproc)}"
page="build/web/page"
mkdir -p "$page/icons"
cp build/web/slinghoops.html "$page/index.html"
cp build/web/slinghoops.js build/web/slinghoops.wasm build/web/slinghoops.data "$page/"
cp tools/web/manifest.webmanifest "$page/"
icon_png=build/web/icon_png
if [ ! -x "$icon_png" ] || [ tools/desktop/icon_png.cpp -nt "$icon_png" ]; then
  # shellcheck disable=SC2046  # pkg-config's flags are words
  c++ -O2 -o "$icon_png" tools/desktop/icon_png.cpp $(pkg-config --cflags --libs sdl2 SDL2_image)
fi
for size in 192 512; do
  "$icon_png" assets/texture/app_icon.svg "$size" "$page/icons/icon-$size.png"
  "$icon_png" assets/texture/app_icon_maskable.svg "$size" "$page/icons/icon-maskable-$size.png"
done
# The sizes for the loading screen, the service worker's list and version, the compressed copies.
python3 tools/web/package.py "$page"
echo "The page: $page"
if [ "$mode" = "--build" ]; then exit 0; fi
if [ "$mode" != "--online" ]; then exec python3 tools/web/serve.py "$page" "${PORT:-8080}"; fi

# Online: our server beside the page's, ended with it.
services="${SERVICES_URL:-}"
if [ -z "$services" ]; then
  bash tools/server.sh --build
  services="http://127.0.0.1:${SERVICES_PORT:-8787}"
  log=build/web/server.log
  bash tools/server.sh --listen "127.0.0.1:${SERVICES_PORT:-8787}" >"$log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT
  for _ in $(seq 300); do
    grep -q "^listening on" "$log" && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$log" >&2; echo "The game services' server did not start." >&2; exit 1; }
    sleep 0.1
  done
  echo "The game services' server: $services (its log: $log)"
fi
python3 tools/web/serve.py "$page" "${PORT:-8080}" --services "$services"
