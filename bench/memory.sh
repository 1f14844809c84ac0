#!/usr/bin/env bash
# Peak memory (maximum resident set size, /usr/bin/time) of opening and converting a font whose
# picture declares 16384 x 16384 pixels at 8 bits, exactly the raster limit of 256 MiB, in a
# file of a few hundred bytes. Each figure stands beside the same program doing nothing, so the
# difference is what the picture costs.
#
#     bench/memory.sh [BUILD_DIR]        (default build/release; builds kalligon and kalligon-cli)
#
# The editor runs on Qt's offscreen platform, opens the font from the command line, and is
# stopped after a few seconds (it has no quit-after-open switch).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j 2 --target kalligon kalligon-cli >/dev/null
cli="$build/src/cli/kalligon-cli"
editor="$build/src/app/kalligon"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Header, a PCX whose header declares 16384 x 16384 x 8 bits followed by one run of zeros, and
# a short definition text.
python3 - "$work/huge.fnt" <<'PY'
import struct, sys
pcx = bytearray(128)
pcx[0:4] = bytes([10, 5, 1, 8])
struct.pack_into('<HHHH', pcx, 4, 0, 0, 16383, 16383)
pcx[65] = 1
struct.pack_into('<H', pcx, 66, 16384)
pcx += bytes([0xC1, 0])
text = b'[Def]\r\nSize = 8,8\r\nSpacing = 1,0\r\nColors = 255\r\nOffset = 0,0\r\nType = Fixed\r\n[Map]\r\n'
header = b'ElecbyteFnt\0' + struct.pack('<IIIII', 0x100, 64, len(pcx), 64 + len(pcx), len(text))
header += b'\0' * (64 - len(header))
open(sys.argv[1], 'wb').write(header + bytes(pcx) + text)
PY
printf '%s: %d bytes\n' "huge.fnt" "$(stat -c %s "$work/huge.fnt")"

# Peak resident memory of a command in MB. (Qt refuses to read pictures above 128 MB, so the
# PNG written here is not read back.)
peak() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || true
  echo $(( $(tail -1 "$work/rss") / 1024 ))
}

export QT_QPA_PLATFORM=offscreen
cli_idle=$(peak "$cli" info "$work/huge.fnt")
cli_png=$(peak "$cli" extract "$work/huge.fnt" --png "$work/huge.png")
"$cli" extract "$work/huge.fnt" --pcx "$work/huge.pcx"
cli_conv=$(peak "$cli" convert "$work/huge.pcx" "$work/huge.bmp")
editor_idle=$(peak timeout -s INT 6 "$editor")
editor_open=$(peak timeout -s INT 6 "$editor" "$work/huge.fnt")

printf '%-40s %6s MB\n' \
  "kalligon-cli info (no picture decoded)" "$cli_idle" \
  "kalligon-cli extract --png" "$cli_png" \
  "kalligon-cli convert PCX -> BMP" "$cli_conv" \
  "kalligon, no font" "$editor_idle" \
  "kalligon opening the font" "$editor_open"
