# Sourced by the benchmark scripts: the built program, a private workspace holding a copy of it, and the
# one AAC source the inputs are made from.
#
#   root, program   the source tree and its built program (SONDRIK_BUILD_DIR overrides build/)
#   make_workspace  $work with in/ and app/sondrik; removed when the script exits
#   make_source SIGNAL
#                   $work/source.m4a from an FFmpeg lavfi SIGNAL (stereo AAC, 128 kbit/s)
#   sine SECONDS    the lavfi text of a 440 Hz tone

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program="${SONDRIK_BUILD_DIR:-$root/build}/bin/sondrik"

make_workspace() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/in" "$work/app"
  cp "$program" "$work/app/sondrik"
}

make_source() {
  ffmpeg -hide_banner -loglevel error -f lavfi -i "$1" -ac 2 -c:a aac -b:a 128k "$work/source.m4a"
}

sine() {
  echo "sine=frequency=440:sample_rate=44100:duration=$1"
}
