#!/usr/bin/env bash
# Builds one libFuzzer target of tests/fuzz with clang (every library instrumented, under
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it.
#
#   scripts/fuzz.sh TARGET [SECONDS]     TARGET: pcx font definition engine ini palette gif check
#                                        fontface sff
#
# The run starts from a seed corpus made from the test fixtures and keeps what it learns in
# build/fuzz/corpus/TARGET for the next run. An input is a failure when it crashes, trips a
# sanitizer, leaks, takes over 25 s or allocates over 512 MiB; each one found is copied to
# tests/fuzz/regressions/TARGET/, which the ordinary tests replay, and the script exits 1.
# An input that takes over 1 s is reported as slow and kept in build/fuzz/slow/TARGET/ to look
# at, but fails nothing: on a busy machine a second of wall time says little.
# Runs under `nice -n 10`. FUZZ_JOBS=N runs N processes in parallel (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(pcx font definition engine ini palette gif check fontface sff)
target=${1:-}
seconds=${2:-600}
if [[ ! " ${targets[*]} " =~ " ${target} " ]]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]; TARGET is one of: ${targets[*]}" >&2
  exit 2
fi

scripts/deps.sh --fuzz

build=build/fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKALLIGON_LIBFUZZER=ON -DKALLIGON_BUILD_GUI=OFF
fi
nice -n 10 cmake --build "$build" -j 2 --target "fuzz_$target"

# Seeds from the fixtures: whole files, the sections of the fonts, GIF copies of the pictures.
seeds=$build/seeds/$target
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus/$target" "$build/artifacts/$target" "$build/logs"
/usr/bin/python3 - "$target" "$seeds" <<'PY'
import glob, io, os, shutil, struct, sys
target, seeds = sys.argv[1], sys.argv[2]
fonts = sorted(glob.glob("tests/data/fixtures/fonts/*.fnt"))
pictures = sorted(glob.glob("tests/data/fixtures/pcx/*.pcx"))

def section(path, at):
    data = open(path, "rb").read()
    offset, size = struct.unpack_from("<II", data, at)
    return data[offset:offset + size]

def put(name, data):
    open(os.path.join(seeds, name), "wb").write(data)

if target in ("font", "check"):
    for f in fonts:
        shutil.copy(f, seeds)
elif target == "pcx":
    for f in pictures:
        shutil.copy(f, seeds)
    for f in fonts:
        put(os.path.basename(f) + ".pcx", section(f, 16))
elif target in ("definition", "engine"):
    for f in fonts:
        put(os.path.basename(f) + ".txt", section(f, 24))
elif target == "palette":
    for f in sorted(glob.glob("tests/data/palettes/*.*")):
        if not f.endswith(".md"):
            shutil.copy(f, seeds)
    for f in fonts:
        put(os.path.basename(f) + ".pcx", section(f, 16))
elif target == "fontface":
    # Small fonts of each kind FreeType reads here: a bitmap strike font and outline fonts.
    for f in ["/usr/share/fonts/opentype/terminus/terminus-normal.otb",
              "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"]:
        if os.path.exists(f):
            shutil.copy(f, seeds)
elif target == "sff":
    for f in sorted(glob.glob("tests/data/v2/*.sff")):
        shutil.copy(f, seeds)
    # One small file a sprite format (raw, RLE8, RLE5, LZ5), a linked sprite and palette.
    def sff(sprites, palettes):
        data, pal_heads, spr_heads = b"", b"", b""
        for group, number, link, colours in palettes:
            pal_heads += struct.pack("<hhhHII", group, number, 256, link, len(data), len(colours))
            data += colours
        for number, w, h, ax, ay, link, fmt, coded in sprites:
            spr_heads += struct.pack("<hhHHhhHBBIIHH", 0, number, w, h, ax, ay, link, fmt, 8,
                                     len(data), len(coded), 0, 0)
            data += coded
        pal_at = 512
        spr_at = pal_at + len(pal_heads)
        data_at = spr_at + len(spr_heads)
        head = b"ElecbyteSpr\0" + bytes([0, 1, 0, 2]) + bytes(20)
        head += struct.pack("<IIIIIIII", spr_at, len(sprites), pal_at, len(palettes), data_at,
                            len(data), data_at + len(data), 0)
        return head.ljust(512, b"\0") + pal_heads + spr_heads + data
    colours = bytes([0, 0, 0, 0]) + bytes([200, 100, 50, 255]) * 31
    put("formats.sff", sff([
        (65, 2, 2, 0, 0, 0, 0, bytes([1, 2, 2, 1])),
        (66, 4, 2, 1, -2, 0, 2, bytes(4) + bytes([0x43, 1, 0x41, 0x45, 0x44, 0])),
        (67, 7, 1, 0, 3, 0, 3, bytes(4) + bytes([2, 0x81, 7, 0x65])),
        (68, 8, 1, 0, 0, 0, 4, bytes(4) + bytes([4, 0x63, 0x25, 3, 3])),
        (69, 0, 0, 2, 2, 1, 0, b""),
    ], [(0, 0, 0, colours), (0, 1, 0, b"")]))
elif target == "ini":
    for f in sorted(glob.glob("languages/*.kgl")):
        shutil.copy(f, seeds)
elif target == "gif":
    from PIL import Image
    sources = pictures + [io.BytesIO(section(f, 16)) for f in fonts]
    for i, source in enumerate(sources):
        try:
            picture = Image.open(source)
            picture.load()
        except Exception:
            continue  # a depth PIL does not read
        out = io.BytesIO()
        picture.convert("P" if picture.mode not in ("P", "L", "1") else picture.mode).save(out, "GIF")
        put("seed-%d.gif" % i, out.getvalue())
PY

dict=()
case $target in
  definition | engine | font | check) dict=(-dict=tests/fuzz/dictionaries/definition.dict) ;;
  ini) dict=(-dict=tests/fuzz/dictionaries/ini.dict) ;;
  gif) dict=(-dict=tests/fuzz/dictionaries/gif.dict) ;;
esac

# AddressSanitizer keeps freed memory aside (256 MiB by default) to catch late uses; that counts
# towards the RSS limit without being the program's, so it is kept small here.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0:quarantine_size_mb=64
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
log=$build/logs/$target.log
jobs=${FUZZ_JOBS:-1}
parallel=()
if [ "$jobs" -gt 1 ]; then
  parallel=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
set +e
nice -n 10 "$build/tests/fuzz/fuzz_$target" "$build/corpus/$target" "$seeds" \
  "${dict[@]}" "${parallel[@]}" \
  -max_total_time="$seconds" -timeout=25 -report_slow_units=1 -rss_limit_mb=512 \
  -malloc_limit_mb=512 -artifact_prefix="$build/artifacts/$target/" -print_final_stats=1 2>&1 |
  tee "$log" |
  grep -E "^#[0-9]+ +(INITED|DONE|pulse)|^(stat::|==|SUMMARY|Done)|ERROR|Test unit written|Slowest unit"
status=${PIPESTATUS[0]}
set -e

# Slow inputs are kept aside to look at; they fail nothing.
for artifact in "$build/artifacts/$target"/slow-unit-*; do
  [ -f "$artifact" ] || continue
  mkdir -p "$build/slow/$target"
  mv "$artifact" "$build/slow/$target/"
  echo "slow input kept: $build/slow/$target/$(basename "$artifact")"
done

# Every input that failed becomes a regression the ordinary tests replay.
found=0
for artifact in "$build/artifacts/$target"/*; do
  [ -f "$artifact" ] || continue
  mkdir -p "tests/fuzz/regressions/$target"
  cp "$artifact" "tests/fuzz/regressions/$target/"
  echo "failure kept: tests/fuzz/regressions/$target/$(basename "$artifact")"
  found=1
done
rm -f "$build/artifacts/$target"/*
echo "log: $log"
if [ "$found" -ne 0 ] || [ "$status" -ne 0 ]; then
  exit 1
fi
