#!/usr/bin/env bash
# Generated files stay generated: runs the committed scripts (tools/gen_art.py,
# tools/gen_sound.py, tools/gen_scenes.py) on a scratch copy of tools/ and assets/ and
# fails, listing the files, when what they make differs from assets/: a hand edit, a
# file no script makes, or a script changed without its output committed. Everything in
# assets/ but font/ and README.md is generated. The tree itself is left as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/tools" "$root/assets" "$work/"
# The folders the scripts fill start empty, so that a file no script makes shows too.
for folder in audio materials prefabs scenes texture; do
  rm -rf "${work:?}/assets/$folder"
  mkdir -p "$work/assets/$folder"
done
for script in gen_art.py gen_sound.py gen_scenes.py; do
  if ! (cd "$work" && python3 "tools/$script" >"$work/$script.log" 2>&1); then
    echo "check_generated: tools/$script failed:" >&2
    cat "$work/$script.log" >&2
    exit 1
  fi
done
if ! diff -rq -x __pycache__ "$root/assets" "$work/assets" >"$work/diff.txt"; then
  echo "check_generated: assets/ differs from what the scripts in tools/ make; run them and commit their output:" >&2
  sed "s|$work/|regenerated |g; s|$root/||g" "$work/diff.txt" >&2
  exit 1
fi
echo "generated files match their scripts"
