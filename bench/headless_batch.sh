#!/usr/bin/env bash
# Wall time of a batch converted by the unattended program against the same FFmpeg commands run one by
# one from a plain shell loop, side by side in one run. Prints both times and their ratio per round.
#
#   bench/headless_batch.sh [files] [seconds per file] [rounds]     (defaults: 4 files, 180 s, 3 rounds)
#
# Needs a built tree (scripts/build); uses build/bin/sondrik.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="${SONDRIK_BUILD_DIR:-$root/build}/bin/sondrik"
files=${1:-4}
seconds=${2:-180}
rounds=${3:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/app"
cp "$program" "$work/app/sondrik"

for i in $(seq 1 "$files"); do
  ffmpeg -hide_banner -loglevel error -f lavfi -i "sine=frequency=$((200 + 50 * i)):sample_rate=44100:duration=$seconds" \
    -ac 2 -c:a aac -b:a 128k "$work/in/track $i.m4a"
done

now() { date +%s.%N; }

baseline() {
  rm -rf "$work/base"; mkdir -p "$work/base"
  for f in "$work"/in/*.m4a; do
    name=$(basename "$f" .m4a)
    ffmpeg -y -i "$f" -vn -sn -c:a libmp3lame -b:a 128k -ac 2 "$work/base/$name.mp3" </dev/null >/dev/null 2>&1
  done
}

program_run() {
  rm -rf "$work/out"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/sondrik" -autoconvert -autoclose -silent \
    "-outdir=$work/out" "$work"/in/*.m4a 2>/dev/null
}

echo "files=$files seconds=$seconds rounds=$rounds"
for r in $(seq 1 "$rounds"); do
  t0=$(now); baseline; t1=$(now)
  program_run; t2=$(now)
  awk -v r="$r" -v a="$t0" -v b="$t1" -v c="$t2" \
    'BEGIN { printf "round %d: shell loop %.2f s, sondrik %.2f s, ratio %.3f\n", r, b - a, c - b, (c - b) / (b - a) }'
done
