#!/usr/bin/env bash
# Fuzzes the save file reader, and the state LoadData makes of what it reads, with
# libFuzzer (Debian's clang) for a bounded time, then
# replays every input kept in fuzz/regressions/nrbf_reader/.
#
#   tools/fuzz.sh [SECONDS]      default 60
#
# Inputs are at most 64 KiB (-max_len), and any single allocation above 4 MiB
# (-malloc_limit_mb, 64 times the largest input) or a process above 512 MiB counts as a
# failure, as does an input that takes more than 5 seconds. The fuzzer works on a copy of
# the seed corpus in the build directory; what it finds goes to its artifacts/ folder.
# Keep every crashing or hanging input in fuzz/regressions/nrbf_reader/: the state tests
# read each one as well.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx="${FUZZ_CXX:-clang++}"
limits=(-max_len=65536 -malloc_limit_mb=4 -rss_limit_mb=512 -timeout=5)

mkdir -p "$out/corpus" "$out/artifacts"
# The state's one build setting (the achievement identifiers) means nothing to the reader.
"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DSLINGHOOPS_ACHIEVEMENT_IDS='""' \
  -I"$root/src" "$root/fuzz/nrbf_reader.cpp" \
  "$root/src/state/nrbf_reader.cpp" "$root/src/state/nrbf_writer.cpp" "$root/src/state/player_data.cpp" \
  "$root/src/state/save_values.cpp" "$root/src/state/save_game.cpp" "$root/src/state/exchange.cpp" \
  "$root/src/state/start_value.cpp" "$root/src/state/texts.cpp" \
  "$root/src/engine/files.cpp" "$root/src/engine/log.cpp" "$root/src/engine/services.cpp" \
  "$root/src/engine/clock.cpp" "$root/src/engine/math.cpp" \
  -lbox2d -o "$out/fuzz_nrbf_reader"

for seed in "$root"/fuzz/corpus/nrbf_reader/*; do
  [ -e "$out/corpus/$(basename "$seed")" ] || cp "$seed" "$out/corpus/"
done

echo "fuzzing the save file reader for ${seconds} s"
"$out/fuzz_nrbf_reader" "$out/corpus" "${limits[@]}" \
  -max_total_time="$seconds" -dict="$root/fuzz/nrbf_reader.dict" -use_value_profile=1 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1

shopt -s nullglob
regressions=("$root"/fuzz/regressions/nrbf_reader/*)
if [ "${#regressions[@]}" -gt 0 ]; then
  echo "replaying ${#regressions[@]} regression inputs"
  "$out/fuzz_nrbf_reader" "${limits[@]}" "${regressions[@]}"
fi
