#!/usr/bin/python3
"""Decodes every NAME.pcx in a folder with Pillow, for the encoder's tests.

    /usr/bin/python3 pillow_decode.py FOLDER

Writes NAME.pixels beside each file, the pixels top line first (one byte a pixel, the palette
index, for 1 and 8 bits; red, green, blue for 24 bits), or NAME.error holding Pillow's message
when Pillow refuses the file. Needs Debian's python3-pil, hence /usr/bin/python3.
"""
import glob
import os
import sys

from PIL import Image


def main():
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.pcx"))):
        stem = path[:-len(".pcx")]
        try:
            with Image.open(path) as im:
                im.load()
                if im.mode == "1":
                    pixels = bytes(1 if p else 0 for p in im.tobytes("raw", "L"))
                else:
                    pixels = im.tobytes()
        except Exception as e:  # noqa: BLE001 - any refusal is reported to the test
            with open(stem + ".error", "w") as out:
                out.write("%s: %s\n" % (type(e).__name__, e))
            continue
        with open(stem + ".pixels", "wb") as out:
            out.write(pixels)


if __name__ == "__main__":
    main()
