#!/usr/bin/env bash
# A long unattended batch: many short files (hard links to one source) converted with -jobs=auto in one
# run. Prints the peak memory of the program (/usr/bin/time -v) and the wall time the first `window`
# files took against the last `window`: both should stay flat however long the batch grows.
#
#   bench/soak.sh [files=5000] [seconds=0.5] [window=500]
#
# Needs a built tree (scripts/build; uses build/bin/sondrik) and GNU time (Debian package `time`).
set -euo pipefail
# shellcheck source=support/workspace.sh
source "$(dirname "$0")/support/workspace.sh"
files=${1:-5000}
seconds=${2:-0.5}
window=${3:-500}
(( files >= 2 * window )) || { echo "soak: need at least twice $window files" >&2; exit 2; }

make_workspace
make_source "$(sine "$seconds")"
# Hard links: one file's pages serve every input, so the disk does not decide the figures.
for i in $(seq -w 1 "$files"); do
  ln "$work/source.m4a" "$work/in/t$i.m4a"
done

# Each finished file is one line "Done: IN -> OUT" on standard error; it is stamped as it arrives
# (bash's own clock: no process per line). GNU time's report goes to a file of its own.
start=$EPOCHREALTIME
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -v -o "$work/time.txt" \
  "$work/app/sondrik" -autoconvert -autoclose -silent -jobs=auto "-outdir=$work/out" "$work/in" 2>&1 >/dev/null |
  while IFS= read -r line; do
    if [[ "$line" == *" -> "* ]]; then printf '%s\n' "$EPOCHREALTIME"; fi
  done >"$work/stamps.txt"
end=$EPOCHREALTIME

made=$(find "$work/out" -name '*.mp3' | wc -l)
done_lines=$(wc -l <"$work/stamps.txt")
peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
echo "files=$files seconds=$seconds window=$window cores=$(nproc) written=$made reported=$done_lines"
awk -v start="$start" -v end="$end" -v n="$done_lines" -v w="$window" -v peak="$peak" '
  { t[NR] = $1 }
  END {
    first = t[w] - start
    last = t[n] - t[n - w]
    printf "wall %.1f s, peak memory %.1f MB\n", end - start, peak / 1024
    printf "first %d files %.2f s, last %d files %.2f s, ratio last/first %.3f\n", w, first, w, last, last / first
  }' "$work/stamps.txt"
[[ "$made" -eq "$files" ]] || { echo "soak: sondrik wrote $made of $files files" >&2; exit 1; }
