#!/usr/bin/env bash
# Wall time of a batch converted by the unattended program against the same FFmpeg commands run from a
# plain shell, alternating in one run, several rounds. Prints both times and their ratio per round and
# the median ratio.
#
#   bench/headless_batch.sh serial   [files] [seconds] [rounds]   sondrik -jobs=1 against a shell loop
#                                                                 (defaults: 4 files, 180 s, 3 rounds)
#   bench/headless_batch.sh parallel [files] [seconds] [rounds]   sondrik -jobs=auto against
#                                                                 xargs -P $(nproc) (defaults: 8, 180 s, 3)
#   bench/headless_batch.sh many     [files] [seconds] [rounds]   the same with many short files, where the
#                                                                 per-file probe weighs most (500, 2 s, 3)
#
# Needs a built tree (scripts/build); uses build/bin/sondrik. The baseline runs exactly the conversion
# command sondrik runs for each file (default settings: CBR at the source's 128 kbit/s, two channels), but
# neither the probe sondrik runs before each conversion nor the tag copy after it.
set -euo pipefail
# shellcheck source=support/workspace.sh
source "$(dirname "$0")/support/workspace.sh"
mode=${1:-serial}
case "$mode" in
  serial) files=${2:-4}; seconds=${3:-180}; rounds=${4:-3}; jobs=1 ;;
  parallel) files=${2:-8}; seconds=${3:-180}; rounds=${4:-3}; jobs=auto ;;
  many) files=${2:-500}; seconds=${3:-2}; rounds=${4:-3}; jobs=auto ;;
  *) echo "usage: $0 serial|parallel|many [files] [seconds] [rounds]" >&2; exit 2 ;;
esac
cores=$(nproc)

make_workspace

# One source made, the others copied: generating 500 files would take longer than the benchmark.
# BENCH_SOURCE=noise gives pink noise, which the MP3 encoder works on about as hard as on music; a
# sine tone (the default) encodes several times faster, so the fixed costs per file weigh more.
case "${BENCH_SOURCE:-sine}" in
  noise) signal="anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=$seconds" ;;
  *) signal=$(sine "$seconds") ;;
esac
make_source "$signal"
for i in $(seq 1 "$files"); do
  cp "$work/source.m4a" "$work/in/track $i.m4a"
done

now() { date +%s.%N; }

# The conversion command of one file, as the program builds it with its default settings.
# BENCH_FORMAT=opus measures the Opus output (the program's -format=opus) instead of MP3.
format=${BENCH_FORMAT:-mp3}
case "$format" in
  mp3) ext=mp3; codec_args="-c:a libmp3lame -b:a 128k -ac 2" ;;
  opus) ext=opus; codec_args="-c:a libopus -b:a 128k -vbr on -ac 2 -map_metadata -1" ;;
  *) echo "BENCH_FORMAT: mp3 or opus" >&2; exit 2 ;;
esac
export ext codec_args
convert_one() {
  name=$(basename "$1" .m4a)
  # shellcheck disable=SC2086 # the arguments are words on purpose
  ffmpeg -y -i "$1" -vn -sn $codec_args "$2/$name.$ext" </dev/null >/dev/null 2>&1
}
export -f convert_one

baseline() {
  rm -rf "$work/base"; mkdir -p "$work/base"
  if [[ "$jobs" == 1 ]]; then
    for f in "$work"/in/*.m4a; do convert_one "$f" "$work/base"; done
  else
    printf '%s\0' "$work"/in/*.m4a | xargs -0 -P "$cores" -I{} bash -c 'convert_one "$1" "$2"' _ {} "$work/base"
  fi
}

program_run() {
  rm -rf "$work/out"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/sondrik" -autoconvert -autoclose -silent \
    "-jobs=$jobs" "-format=$format" "-outdir=$work/out" "$work/in" 2>/dev/null
}

echo "mode=$mode format=$format source=${BENCH_SOURCE:-sine} files=$files seconds=$seconds rounds=$rounds cores=$cores jobs=$jobs"
ratios=()
for r in $(seq 1 "$rounds"); do
  # Alternate which side goes first, so neither always meets a warm cache.
  if (( r % 2 )); then
    t0=$(now); baseline; t1=$(now); program_run; t2=$(now)
    base=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'); prog=$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')
  else
    t0=$(now); program_run; t1=$(now); baseline; t2=$(now)
    prog=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'); base=$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')
  fi
  made=$(find "$work/out" -name "*.$ext" | wc -l)
  [[ "$made" -eq "$files" ]] || { echo "round $r: sondrik wrote $made of $files files" >&2; exit 1; }
  ratio=$(awk -v p="$prog" -v b="$base" 'BEGIN { printf "%.3f", p / b }')
  ratios+=("$ratio")
  printf 'round %d: baseline %.2f s, sondrik %.2f s, ratio %s\n' "$r" "$base" "$prog" "$ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median ratio %.3f\n", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
