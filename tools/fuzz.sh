#!/usr/bin/env bash
# Fuzzes, with libFuzzer (Debian's clang), for a bounded time shared between them:
#   nrbf_reader   the save file reader, and the state LoadData makes of what it reads;
#   scene_reader  the scene file reader, and the scene the engine builds and plays of a
#                 file it takes (with the game's prefabs and materials to name);
#   replay_reader the replay reader, and the replay written again from what it reads;
#   server_requests  what the game services' server reads from a request before it
#                 trusts it (credentials, JSON bodies, display names, link codes, numbers);
# then replays every input kept in fuzz/regressions/TARGET/.
#
#   tools/fuzz.sh [SECONDS]      default 60, in all
#
# Inputs are at most 64 KiB (-max_len), and any single allocation above 4 MiB
# (-malloc_limit_mb, 64 times the largest input; 64 MiB for the scenes, whose engine keeps
# its fonts and tables) or a process above 512 MiB counts as a failure, as does an input
# that takes more than 5 seconds. The fuzzer works on a copy of the seed corpus in the
# build directory; what it finds goes to its artifacts/ folder. Keep every crashing or
# hanging input in fuzz/regressions/TARGET/: the tests read the save reader's as well.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx=("${FUZZ_CXX:-clang++}")
# Built again on every run: through the compiler cache where there is one.
if command -v ccache >/dev/null; then cxx=(ccache "${cxx[@]}"); fi
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -I"$root/src" -isystem "$root/third_party/nanosvg" -isystem "$root/third_party/box2d/include"
  -isystem "$root/third_party/musl_math/include")

# Box2D and the maths under it, as the game builds them (CMakeLists.txt): not fuzzed, so
# without the fuzzer's instrumentation.
build_physics() {
  local objects="$out/physics.o" maths="$root/third_party/musl_math/src"
  local cc=("${FUZZ_CC:-clang}")
  if command -v ccache >/dev/null; then cc=(ccache "${cc[@]}"); fi
  mkdir -p "$objects"
  for src in "$maths"/*.c; do
    "${cc[@]}" -O2 -ffp-contract=off -fno-math-errno -include "$maths/musl_names.h" -c "$src" \
      -o "$objects/$(basename "$src" .c).o"
  done
  for src in "$root"/third_party/box2d/src/*/*.cpp; do
    "${cxx[@]}" -std=c++11 -O2 -ffp-contract=off -isystem "$root/third_party/box2d/include" \
      -isystem "$root/third_party/musl_math/include" -I"$root/third_party/box2d/src" -c "$src" \
      -o "$objects/$(basename "$src" .cpp).o"
  done
}

# The state's one build setting (the achievement identifiers) means nothing to the reader.
build_nrbf_reader() {
  "${cxx[@]}" "${flags[@]}" -DSLINGHOOPS_ACHIEVEMENT_IDS='""' "$root/fuzz/nrbf_reader.cpp" \
    "$root/src/state/nrbf_reader.cpp" "$root/src/state/nrbf_writer.cpp" "$root/src/state/player_data.cpp" \
    "$root/src/state/save_values.cpp" "$root/src/state/save_game.cpp" "$root/src/state/exchange.cpp" \
    "$root/src/state/start_value.cpp" "$root/src/state/texts.cpp" \
    "$root/src/engine/files.cpp" "$root/src/engine/file_writer.cpp" "$root/src/engine/log.cpp" "$root/src/engine/services.cpp" \
    "$root/src/engine/clock.cpp" "$root/src/engine/math.cpp" "$root/src/engine/product.cpp" \
    "$out"/physics.o/*.o -lpthread -o "$out/fuzz_nrbf_reader"
}

# The whole engine (it knows nothing of the game), each file built on its own and in
# parallel into the target's folder.
build_scene_reader() {
  local objects="$out/scene_reader.o"
  mkdir -p "$objects"
  local libs
  libs="$(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf zlib)"
  # The HTTP client's module (http_module.cpp) stays out: the platform loads it by name.
  local module=(-DSLINGHOOPS_HTTP_MODULE='"slinghoops-http.so"'
    -DSLINGHOOPS_INSTALLED_HTTP_MODULE='"../lib/slinghoops/slinghoops-http.so"')
  # shellcheck disable=SC2046
  printf '%s\n' "$root"/src/engine/*.cpp "$root"/src/platform/*.cpp "$root/fuzz/scene_reader.cpp" | grep -v '/http_module\.cpp$' |
    xargs -P "${SLINGHOOPS_JOBS:-$(nproc)}" -I{} bash -c 'src="$1" obj="$2"; shift 2; "$@" -c "$src" -o "$obj/$(basename "$src" .cpp).o"' \
      _ {} "$objects" "${cxx[@]}" "${flags[@]}" "${module[@]}" $(pkg-config --cflags sdl2 SDL2_image SDL2_ttf SDL2_mixer)
  # shellcheck disable=SC2086
  "${cxx[@]}" -fsanitize=fuzzer,address,undefined "$objects"/*.o "$out"/physics.o/*.o $libs -lpthread \
    -o "$out/fuzz_scene_reader"
}

build_server_requests() {
  "${cxx[@]}" "${flags[@]}" "$root/fuzz/server_requests.cpp" "$root/src/server/requests.cpp" \
    -o "$out/fuzz_server_requests"
}

build_replay_reader() {
  # shellcheck disable=SC2046
  "${cxx[@]}" "${flags[@]}" "$root/fuzz/replay_reader.cpp" "$root/src/engine/replay_file.cpp" \
    $(pkg-config --cflags --libs zlib) -o "$out/fuzz_replay_reader"
}

# name, extra limits...
fuzz() {
  local name="$1"
  shift
  local limits=(-max_len=65536 -rss_limit_mb=512 -timeout=5 "$@")
  mkdir -p "$out/corpus/$name" "$out/artifacts/$name"
  for seed in "$root/fuzz/corpus/$name"/*; do
    [ -e "$out/corpus/$name/$(basename "$seed")" ] || cp "$seed" "$out/corpus/$name/"
  done
  echo "fuzzing the $name for ${share} s"
  "$out/fuzz_$name" "$out/corpus/$name" "${limits[@]}" -max_total_time="$share" -dict="$root/fuzz/$name.dict" \
    -use_value_profile=1 -artifact_prefix="$out/artifacts/$name/" -print_final_stats=1
  shopt -s nullglob
  local regressions=("$root/fuzz/regressions/$name"/*)
  shopt -u nullglob
  if [ "${#regressions[@]}" -gt 0 ]; then
    echo "replaying ${#regressions[@]} regression inputs of the $name"
    "$out/fuzz_$name" "${limits[@]}" "${regressions[@]}"
  fi
}

mkdir -p "$out"
build_physics
build_nrbf_reader
build_scene_reader
build_replay_reader
build_server_requests
share=$(((seconds + 3) / 4))
fuzz nrbf_reader -malloc_limit_mb=4
fuzz replay_reader -malloc_limit_mb=4
SLINGHOOPS_FUZZ_ASSETS="$root/assets" fuzz scene_reader -malloc_limit_mb=64
fuzz server_requests -malloc_limit_mb=4
