#!/usr/bin/python3
"""Writes the expected decodes of the PCX test files into this folder.

    /usr/bin/python3 tests/data/pcx-expected/generate.py [--oracle PATH]

Run once; the outputs are committed. Needs Debian's python3-pil (hence /usr/bin/python3).

For every PCX file in ../fixtures/pcx whose depth the editor shows, and for the image section of
every font in ../fixtures/fonts (offset and size at bytes 16 and 20 of the font header), it
writes NAME.txt (geometry, kind and palette) and NAME.bin (the pixels, top line first: one
palette index a pixel for indexed pictures, red, green, blue for the others).

Pillow does the decoding. Pillow cannot read 4 bits in one plane; those files are decoded by an
independent reference decoder kept outside the repository (--oracle, a module with a
reference(data, keep=True) function returning index_bytes and a palette(data, header, cmap)
function), which is only run here, never copied.
"""
import argparse
import glob
import importlib.util
import io
import os
import struct
import sys

from PIL import Image, __version__ as PIL_VERSION

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
# (bits per pixel x planes, planes) the editor shows.
SHOWN = {(1, 1), (4, 1), (4, 4), (8, 1), (24, 1), (24, 3)}


def header(data):
    f = struct.unpack_from("<4B6H48s2B4H", data)
    return dict(version=f[1], bpp=f[3], planes=f[12], cmap=f[10],
                width=abs(f[6] - f[4] + 1), height=abs(f[7] - f[5] + 1))


def with_pillow(data, h):
    """(kind, pixels, palette triples) from Pillow, or None when Pillow cannot read it."""
    try:
        im = Image.open(io.BytesIO(data))
        im.load()
    except Exception:  # noqa: BLE001 - Pillow cannot read this depth
        return None
    if im.mode == "RGB":
        return "rgb", im.tobytes(), []
    if im.mode == "1":
        # Pillow shows every 1-bit picture black and white; the header's two colours count
        # only when the version is not 3 and they are not all zero.
        pixels = bytes(1 if p else 0 for p in im.tobytes("raw", "L"))
        cmap = h["cmap"][:6]
        if h["version"] != 3 and any(cmap):
            pal = [tuple(cmap[0:3]), tuple(cmap[3:6])]
        else:
            pal = [(0, 0, 0), (255, 255, 255)]
        return "indices", pixels, pal
    if im.mode == "L":  # 8 bits whose palette block is a plain grey ramp
        return "indices", im.tobytes(), [(i, i, i) for i in range(256)]
    if im.mode == "P":
        raw = im.getpalette()
        colours = 1 << (h["bpp"] * h["planes"])
        pal = [tuple(raw[i:i + 3]) for i in range(0, 3 * colours, 3)]
        return "indices", im.tobytes(), pal
    raise SystemExit("unexpected Pillow mode %s" % im.mode)


def with_oracle(oracle, data):
    h, cmap = oracle.header(data)
    pal, _ = oracle.palette(data, h, cmap)
    r = oracle.reference(data, keep=True)
    if r["index_bytes"] is None:
        raise SystemExit("the reference decoder gave no indices")
    return "indices", bytes(r["index_bytes"]), pal


def write(name, source, offset, data, oracle):
    h = header(data)
    if (h["bpp"] * h["planes"], h["planes"]) not in SHOWN:
        return False
    got = with_pillow(data, h)
    decoder = "Pillow %s" % PIL_VERSION
    if got is None:
        got = with_oracle(oracle, data)
        decoder = "reference decoder"
    kind, pixels, pal = got
    per_pixel = 3 if kind == "rgb" else 1
    assert len(pixels) == h["width"] * h["height"] * per_pixel, name
    lines = ["# Expected decode, written by generate.py (%s)." % decoder,
             "source %s" % source,
             "offset %d" % offset,
             "size %d" % len(data),
             "width %d" % h["width"],
             "height %d" % h["height"],
             "kind %s" % kind,
             "pixels %s.bin" % name,
             "palette %d" % len(pal)]
    for i in range(0, len(pal), 16):
        lines.append(" ".join("%02x%02x%02x" % p for p in pal[i:i + 16]))
    with open(os.path.join(HERE, name + ".txt"), "w") as out:
        out.write("\n".join(lines) + "\n")
    with open(os.path.join(HERE, name + ".bin"), "wb") as out:
        out.write(pixels)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--oracle", default="/work/shared/bench/pcx_oracle.py")
    args = parser.parse_args()
    module_spec = importlib.util.spec_from_file_location("pcx_oracle", args.oracle)
    oracle = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(oracle)

    for path in sorted(glob.glob(os.path.join(FIXTURES, "pcx", "*.pcx"))):
        data = open(path, "rb").read()
        stem = os.path.splitext(os.path.basename(path))[0]
        shown = write("pcx-" + stem, "pcx/" + os.path.basename(path), 0, data, oracle)
        print("%-24s %s" % (stem, "written" if shown else "not shown by the editor: skipped"))
    for path in sorted(glob.glob(os.path.join(FIXTURES, "fonts", "*.fnt"))):
        font = open(path, "rb").read()
        offset, size = struct.unpack_from("<II", font, 16)
        stem = os.path.splitext(os.path.basename(path))[0]
        if not write("font-" + stem, "fonts/" + os.path.basename(path), offset,
                     font[offset:offset + size], oracle):
            sys.exit("font %s: image section of a depth the editor does not show" % stem)
        print("%-24s written" % stem)


if __name__ == "__main__":
    main()
