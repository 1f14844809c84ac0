#!/usr/bin/env bash
# kalligon-cli as a whole process (/usr/bin/time -v):
#   1. `info` on a small real font against InfoBaseline (a program that only reads the file and
#      prints its header), in pairs run one after the other: the ratio of each pair, then the
#      median and spread of the ratios;
#   2. `info` and `check` on a font of 16384 x 16384 pixels with 4,000 characters
#      (make_big_font.py): wall time and peak memory, median and spread;
#   3. `render` of a long text from a file (4,000 lines of 100 characters, scale 4, an 8-bit
#      picture of about 150 MiB): wall time and peak memory, and the peak as a multiple of the
#      picture it writes (width x height bytes, read from the PNG's header).
#
#     bench/cli.sh [BUILD_DIR] [RUNS]   (default build/release, 11 runs; builds what it needs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-11}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKALLIGON_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j 2 --target kalligon-cli kalligon_bench_info_baseline >/dev/null
cli="$build/src/cli/kalligon-cli"
baseline="$build/bench/kalligon_bench_info_baseline"
small=tests/data/fixtures/fonts/name1.fnt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_big_font.py "$work/big.fnt"

# Wall seconds and peak KiB of one run of the command, as "SECONDS KIB".
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
  cat "$work/time"
}

# Median, minimum and maximum of the numbers on standard input.
summary() {
  sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %.3f  min %.3f  max %.3f  (%d runs)\n", m, v[1], v[NR], NR }'
}

# Whole-process seconds of one run, finer than /usr/bin/time's hundredths.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6"
}

"$cli" info "$small" >/dev/null
"$baseline" "$small" >/dev/null
: >"$work/ratios"
: >"$work/cli"
: >"$work/base"
for _ in $(seq "$runs"); do
  a=$(seconds "$cli" info "$small")
  b=$(seconds "$baseline" "$small")
  echo "$a" >>"$work/cli"
  echo "$b" >>"$work/base"
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", a / b }' >>"$work/ratios"
done
echo "info on $(basename "$small") (s):     $(summary <"$work/cli")"
echo "baseline reader (s):           $(summary <"$work/base")"
echo "info / baseline, pair by pair: $(summary <"$work/ratios")"

for command in info check; do
  : >"$work/wall"
  : >"$work/peak"
  for _ in $(seq "$runs"); do
    read -r wall peak < <(measure "$cli" "$command" "$work/big.fnt")
    echo "$wall" >>"$work/wall"
    echo "$((peak / 1024))" >>"$work/peak"
  done
  echo "$command on 16384 x 16384, 4,000 characters: wall s    $(summary <"$work/wall")"
  echo "$command on 16384 x 16384, 4,000 characters: peak MiB  $(summary <"$work/peak")"
done

python3 - "$work/render.txt" <<'PY'
import random, sys
random.seed(1)
line = "".join(chr(random.randint(0x21, 0x7E)) for _ in range(100))
open(sys.argv[1], "w").write("\n".join([line] * 4000))
PY
: >"$work/wall"
: >"$work/peak"
: >"$work/ratios"
for _ in $(seq "$runs"); do
  read -r wall peak < <(measure "$cli" render tests/data/fixtures/fonts/f-4x6.fnt --text-file "$work/render.txt" --scale 4 \
    -o "$work/render.png")
  raster=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); w,h=struct.unpack(">II",d[16:24]); print(w*h)' "$work/render.png")
  echo "$wall" >>"$work/wall"
  echo "$((peak / 1024))" >>"$work/peak"
  awk -v p="$peak" -v r="$raster" 'BEGIN { printf "%.3f\n", p * 1024 / r }' >>"$work/ratios"
done
echo "render, 4,000 lines at scale 4 ($((raster / 1048576)) MiB picture): wall s    $(summary <"$work/wall")"
echo "render, 4,000 lines at scale 4: peak MiB                 $(summary <"$work/peak")"
echo "render: peak / picture written                           $(summary <"$work/ratios")"
