#!/usr/bin/env bash
# Writes seed corpora for fuzz_probe_lines (FFmpeg's description of generated files, plus the canned ones
# of the unit tests) and fuzz_list_file (list files in every encoding and line end the reader accepts).
# Usage: make-probe-list-seeds.sh [seeds directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="${1:-$root/build-fuzz/seeds}"
command -v ffmpeg >/dev/null || { echo "make-probe-list-seeds: ffmpeg is missing" >&2; exit 1; }
mkdir -p "$out/probe" "$out/list"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff=(ffmpeg -hide_banner -loglevel error -y)
"${ff[@]}" -f lavfi -i "sine=duration=0.1" -c:a libmp3lame "$work/a.mp3"
"${ff[@]}" -f lavfi -i "sine=duration=0.1" -ac 2 -c:a aac -metadata title=Tïtle "$work/b.m4a"
"${ff[@]}" -f lavfi -i "sine=duration=0.1" -ac 6 -c:a pcm_s16le "$work/c.wav"
"${ff[@]}" -f lavfi -i color=red:s=16x16:d=0.1 -f lavfi -i "sine=duration=0.1" -c:v mpeg4 -c:a mp2 "$work/d.mkv"
for f in "$work"/*.*; do
  # The description goes to standard error and ffmpeg ends with "at least one output file"; both as run.
  ffmpeg -i "$f" > "$out/probe/$(basename "$f").txt" 2>&1 || true
done
cp "$root"/tests/fixtures/probe/*.txt "$out/probe/"

printf '/music/a.mp3\r\n/music/b c/é.m4a\r\nrel/x.wav\r\n' > "$out/list/crlf.lst"
printf '/a/./b/../c.mp3\n/c.flac\nname.ogg' > "$out/list/lf-no-last-end.lst"
printf '\xEF\xBB\xBF/ü/ñ.mp3\r/x/ y .m4a\r' > "$out/list/bom-cr.lst"
printf '/u.mp3\r\n/v.m4a\r\n' | iconv -f UTF-8 -t UTF-16LE | { printf '\xFF\xFE'; cat; } > "$out/list/utf16le.lst"
printf '/u.mp3\r\n/v.m4a\r\n' | iconv -f UTF-8 -t UTF-16BE | { printf '\xFE\xFF'; cat; } > "$out/list/utf16be.lst"
ls -l "$out/probe" "$out/list"
