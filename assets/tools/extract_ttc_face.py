#!/usr/bin/python3
"""Write one face of a TrueType collection as a standalone TTF without its
embedded-bitmap tables.

Chromium's font sanitizer rejects the bitmap tables of Debian's uming.ttc
("EBDT: misaligned table"), so the web font the interface ships is face 0 of
that collection with EBDT, EBLC and "BDF " dropped.

usage: extract_ttc_face.py SOURCE.ttc FACE_INDEX OUTPUT.ttf
"""
import sys

from fontTools.ttLib import TTFont

BITMAP_TABLES = ("EBDT", "EBLC", "EBSC", "BDF ")


def main(source: str, index: str, output: str) -> None:
    font = TTFont(source, fontNumber=int(index), lazy=False)
    for tag in BITMAP_TABLES:
        if tag in font:
            del font[tag]
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
