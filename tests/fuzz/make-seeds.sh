#!/usr/bin/env bash
# Writes a seed corpus for fuzz_mp4: tiny M4A/M4B files tagged by ffmpeg and by AtomicParsley (texts
# with non-ASCII characters, track and disc numbers, genre as number and as text, JPEG and PNG covers,
# a free-form item, media kind). Usage: make-seeds.sh [output directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="${1:-$root/build-fuzz/seeds/mp4}"
for tool in ffmpeg AtomicParsley; do
  command -v "$tool" >/dev/null || { echo "make-seeds: $tool is missing (scripts/setup-deps installs it)" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff=(ffmpeg -hide_banner -loglevel error -y)
# 50 ms of mono 8 kHz audio keeps the media data small; the fuzzer cares about the boxes around it.
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.05")
aac=(-ac 1 -c:a aac -b:a 8k)

"${ff[@]}" -f lavfi -i color=red:s=8x8 -frames:v 1 "$work/cover.jpg"
"${ff[@]}" -f lavfi -i color=blue:s=8x8 -frames:v 1 "$work/cover.png"

tags=(-metadata "title=Grüße aus 日本" -metadata "artist=Ärtist" -metadata genre=Chiptune
      -metadata track=3/12 -metadata disc=1/2 -metadata date=2024)
jpeg=(-i "$work/cover.jpg" -map 0 -map 1 -c:v copy -disposition:v attached_pic)
png=(-i "$work/cover.png" -map 0 -map 1 -c:v copy -disposition:v attached_pic)

"${ff[@]}" "${tone[@]}" "${jpeg[@]}" "${aac[@]}" "${tags[@]}" "$out/ffmpeg-moov-last.m4a"
"${ff[@]}" "${tone[@]}" "${png[@]}" "${aac[@]}" "${tags[@]}" -movflags +faststart \
  "$out/ffmpeg-moov-first.m4a"
"${ff[@]}" "${tone[@]}" "${aac[@]}" "$out/untagged.m4a"

# AtomicParsley renames an audiobook to .m4b, so that one starts as .m4b.
ap() {
  local file="$1"; shift
  "${ff[@]}" "${tone[@]}" "${aac[@]}" "$file"
  AtomicParsley "$file" "$@" --overWrite >/dev/null
}
ap "$out/atomicparsley-gnre.m4b" --title "Ünïcødé 標題" --artist Artist --genre Rock --tracknum 5/12 \
  --disk 2/3 --artwork "$work/cover.png" --stik Audiobook \
  --rDNSatom "custom välue" name=MyName domain=org.example
ap "$out/atomicparsley-gen.m4a" --title Plain --genre "Nordic Chiptune" --tracknum 7 \
  --artwork "$work/cover.jpg" --stik Normal --comment "Line one"

ls -l "$out"
