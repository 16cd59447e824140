#!/usr/bin/env bash
# Writes a seed corpus for fuzz_id3v2: tiny MP3s tagged by ffmpeg (versions 2.3 and 2.4, PNG cover) and
# by mutagen (comments, user texts and links, ratings, unique IDs, play counts, lyrics, a JPEG cover),
# a wave and an AIFF file with their tag chunk, and hand-made tags for what neither tool writes
# (version 2.2 with "PIC", extended headers, unsynchronisation, compressed frames).
# Usage: make-id3v2-seeds.sh [output directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="${1:-$root/build-fuzz/seeds/id3v2}"
command -v ffmpeg >/dev/null || { echo "make-id3v2-seeds: ffmpeg is missing (scripts/setup-deps installs it)" >&2; exit 1; }
/usr/bin/python3 -c 'import mutagen' 2>/dev/null || { echo "make-id3v2-seeds: python3-mutagen is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff=(ffmpeg -hide_banner -loglevel error -y)
# 50 ms of mono 8 kHz audio keeps the files around 1 KB; the fuzzer cares about the tag in front.
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.05")
mp3=(-ac 1 -c:a libmp3lame -b:a 8k)
tags=(-metadata "title=Grüße aus 日本" -metadata "artist=Ärtist" -metadata album=Album -metadata track=3/12
      -metadata date=2024 -metadata genre=Rock)

"${ff[@]}" -f lavfi -i color=red:s=8x8 -frames:v 1 "$work/cover.png"
"${ff[@]}" -f lavfi -i color=blue:s=8x8 -frames:v 1 "$work/cover.jpg"
png=(-i "$work/cover.png" -map 0 -map 1 -c:v copy -disposition:v attached_pic)

"${ff[@]}" "${tone[@]}" "${png[@]}" "${mp3[@]}" "${tags[@]}" -id3v2_version 4 "$out/ffmpeg-v24.mp3"
"${ff[@]}" "${tone[@]}" "${mp3[@]}" "${tags[@]}" -id3v2_version 3 "$out/ffmpeg-v23.mp3"
"${ff[@]}" "${tone[@]}" -ac 1 "$work/plain.wav"
"${ff[@]}" "${tone[@]}" -ac 1 "$work/plain.aiff"

/usr/bin/python3 - "$out" "$work" <<'PY'
import os, struct, sys, zlib
from mutagen.id3 import (ID3, APIC, COMM, PCNT, POPM, TIT2, TPE1, TXXX, UFID, USLT, WXXX)
from mutagen.aiff import AIFF
from mutagen.wave import WAVE

out, work = sys.argv[1], sys.argv[2]
cover = open(os.path.join(work, "cover.jpg"), "rb").read()
audio = open(os.path.join(out, "ffmpeg-v23.mp3"), "rb").read()
audio = audio[10 + sum((b & 0x7F) << (7 * (3 - i)) for i, b in enumerate(audio[6:10])):]

def frames(tag):
    tag.add(TIT2(encoding=1, text=["Tïtle", "second value"]))
    tag.add(TPE1(encoding=3, text="Ärtist"))
    tag.add(COMM(encoding=1, lang="eng", desc="", text="A comment"))
    tag.add(TXXX(encoding=1, desc="key", text=["v1", "v2"]))
    tag.add(WXXX(encoding=0, desc="home", url="http://example.org"))
    tag.add(USLT(encoding=3, lang="eng", desc="", text="la la"))
    tag.add(POPM(email="me@example.org", rating=196, count=7))
    tag.add(UFID(owner="http://owner", data=b"id-1"))
    tag.add(PCNT(count=12))
    tag.add(APIC(encoding=1, mime="image/jpeg", type=3, desc="front", data=cover))

for version in (3, 4):
    path = os.path.join(out, "mutagen-v2%d.mp3" % version)
    with open(path, "wb") as f:
        f.write(audio)
    tag = ID3()
    frames(tag)
    tag.save(path, v2_version=version, padding=lambda info: 64)

for cls, name in ((WAVE, "plain.wav"), (AIFF, "plain.aiff")):
    src = os.path.join(work, name)
    container = cls(src)
    container.add_tags()
    container.tags.add(TIT2(encoding=3, text="In a chunk"))
    container.save()
    os.replace(src, os.path.join(out, "mutagen-" + name))

def synchsafe(n):
    return bytes(((n >> s) & 0x7F) for s in (21, 14, 7, 0))

def unsync(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and i + 1 < len(data) and (data[i + 1] == 0 or data[i + 1] >= 0xE0):
            out.append(0)
    return bytes(out)

def tag(major, flags, body):
    return b"ID3" + bytes([major, 0, flags]) + synchsafe(len(body)) + body

def frame2(fid, body):
    return fid + struct.pack(">I", len(body))[1:] + body

def frame3(fid, body, flags=0, extra=b""):
    return fid + struct.pack(">IH", len(extra) + len(body), flags) + extra + body

def frame4(fid, body, flags=0, extra=b""):
    return fid + synchsafe(len(extra) + len(body)) + struct.pack(">H", flags) + extra + body

text16 = b"\x01\xff\xfe" + "Tïtle ÿ".encode("utf-16-le") + b"\x00\x00"
seeds = {
    "v22-pic": tag(2, 0, frame2(b"TT2", b"\x00Title\x00") + frame2(b"TP1", b"\x00Artist") +
                   frame2(b"PIC", b"\x00JPG\x03desc\x00" + cover[:64]) + frame2(b"COM", b"\x00engd\x00c") +
                   b"\x00" * 16),
    "v23-extended-crc": tag(3, 0x40, struct.pack(">IH", 10, 0x8000) + b"\x00\x00\x00\x00" + b"\x12\x34\x56\x78" +
                            frame3(b"TIT2", text16) + b"\x00" * 8),
    "v23-unsynchronised": tag(3, 0x80, unsync(frame3(b"TIT2", text16) + frame3(b"PRIV", b"o\x00\xff\xe0\xff\x00"))),
    "v23-compressed": tag(3, 0, frame3(b"TXXX", zlib.compress(b"\x00d\x00" + b"v" * 200, 9), 0x0080,
                                       synchsafe(203)) + frame3(b"TIT2", b"\x00t", 0x0060, b"\x01\x02")),
    "v24-extended-flags": tag(4, 0x40, synchsafe(12) + b"\x01\x70" + b"\x05" + b"\x01\x02\x03\x04\x05\x06" +
                              frame4(b"TIT2", b"\x03t\x00") + b"\x00" * 8),
    "v24-frame-unsync-dli": tag(4, 0x80, frame4(b"TIT2", unsync(text16), 0x0003, synchsafe(len(text16))) +
                                frame4(b"TPE1", zlib.compress(b"\x03artist"), 0x004D,
                                       b"\x07\x81" + synchsafe(8))),
    "v24-footer": tag(4, 0x10, frame4(b"TIT2", b"\x03t")) + b"3DI\x04\x00\x10" + synchsafe(12),
}
for name, data in seeds.items():
    with open(os.path.join(out, name + ".id3"), "wb") as f:
        f.write(data)
PY
ls -l "$out" | tail -n +2 | awk '{print $5, $9}'
