#!/usr/bin/python3
"""Write one face of a TrueType collection as a standalone TTF without its
embedded-bitmap tables, optionally with the glyphs of given characters first.

Chromium's font sanitizer rejects the bitmap tables of Debian's uming.ttc
("EBDT: misaligned table"), so the web font the interface ships is face 0 of
that collection with EBDT, EBLC and "BDF " dropped.

With FIRST_CHARACTERS (a text file), the glyphs of its characters come first in
the file, then those of ASCII, common punctuation and the 3,755 most common
Chinese characters (GB 2312 level 1), then the rest in their old order: a
program that maps the file then reads the glyphs it usually draws from a few
runs of pages (see interface_characters.py). Glyphs that the layout tables
(GSUB, GPOS, GDEF) name keep their places relative to each other, so that the
tables' sorted coverages stay sorted; the outlines and metrics of every
character are the same.

usage: extract_ttc_face.py SOURCE.ttc FACE_INDEX OUTPUT.ttf [FIRST_CHARACTERS.txt]
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

BITMAP_TABLES = ("EBDT", "EBLC", "EBSC", "BDF ")


def common_characters():
    ranges = [(0x20, 0x7F), (0xA0, 0x100), (0x2000, 0x2070), (0x3000, 0x3040), (0xFF00, 0xFFF0)]
    characters = [chr(code) for start, end in ranges for code in range(start, end)]
    for lead in range(0xB0, 0xD8):  # GB 2312 level 1, in its own (pinyin) order
        for trail in range(0xA1, 0xFF):
            try:
                characters.append(bytes([lead, trail]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return characters


def layout_glyphs(font):
    found = set()

    def visit(value):
        if isinstance(value, otTables.Coverage):
            found.update(value.glyphs)
        elif isinstance(value, list):
            for item in value:
                visit(item)
        elif hasattr(value, "__dict__"):
            for member in vars(value).values():
                visit(member)

    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            visit(font[tag].table)
    return found


def put_first(font, characters):
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    keep = layout_glyphs(font)
    first = [order[0]]  # .notdef stays glyph 0
    seen = set(first)
    for character in characters:
        glyph = cmap.get(ord(character))
        if glyph is not None and glyph not in seen and glyph not in keep:
            first.append(glyph)
            seen.add(glyph)
    for tag in font.keys():
        font[tag]  # every table read with the old order before it changes
    new_order = first + [glyph for glyph in order if glyph not in seen]
    font.setGlyphOrder(new_order)
    font["glyf"].glyphOrder = new_order


def main(source: str, index: str, output: str, first_characters: str = "") -> None:
    font = TTFont(source, fontNumber=int(index), lazy=False)
    for tag in BITMAP_TABLES:
        if tag in font:
            del font[tag]
    if first_characters:
        with open(first_characters, encoding="utf-8") as listed:
            put_first(font, [c for c in listed.read() if not c.isspace()] + common_characters())
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    main(*sys.argv[1:])
