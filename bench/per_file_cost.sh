#!/usr/bin/env bash
# What one file costs beyond its conversion, in CPU seconds (user + system, children included): the
# conversion commands from a shell loop, against the unattended program with the description made
# inside it (-probe=library) and by starting FFmpeg (-probe=ffmpeg), one job at a time.
#
#   bench/per_file_cost.sh [files=100] [seconds=2]
#
# Needs a built tree (scripts/build; uses build/bin/sondrik) and GNU time (Debian package `time`).
set -euo pipefail
# shellcheck source=support/workspace.sh
source "$(dirname "$0")/support/workspace.sh"
files=${1:-100}
seconds=${2:-2}

make_workspace
make_source "$(sine "$seconds")"
for i in $(seq -w 1 "$files"); do
  cp "$work/source.m4a" "$work/in/t$i.m4a"
done

# CPU seconds of a command and everything it started.
cpu() {
  /usr/bin/time -f '%U %S' -o "$work/cpu.txt" "$@" >/dev/null 2>&1
  awk '{ print $1 + $2 }' "$work/cpu.txt"
}

loop() {
  rm -rf "$work/base"; mkdir -p "$work/base"
  for f in "$work"/in/*.m4a; do
    ffmpeg -y -i "$f" -vn -sn -c:a libmp3lame -b:a 128k -ac 2 "$work/base/$(basename "$f" .m4a).mp3" </dev/null
  done
}
export -f loop
export work

sondrik() {
  rm -rf "$work/out"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/sondrik" -autoconvert -autoclose -silent \
    -jobs=1 "-probe=$1" "-outdir=$work/out" "$work/in"
}
export -f sondrik

base=$(cpu bash -c loop)
library=$(cpu bash -c 'sondrik library')
external=$(cpu bash -c 'sondrik ffmpeg')
echo "files=$files seconds=$seconds"
awk -v n="$files" -v b="$base" -v l="$library" -v e="$external" 'BEGIN {
  printf "conversion alone        %.3f s per file\n", b / n
  printf "sondrik, probe inside   %.3f s per file (+%.3f)\n", l / n, (l - b) / n
  printf "sondrik, probe by FFmpeg %.3f s per file (+%.3f)\n", e / n, (e - b) / n
}'
