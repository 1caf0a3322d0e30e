#!/usr/bin/python3
"""Write the characters the interface face lays out first (assets/fonts/first-characters.txt).

The web engine maps the face's file and reads each glyph it draws from it; the kernel brings
in 64 KB around each page it touches. Glyphs the interface's first screens draw, laid out
together at the front of the file, are read in a few such runs instead of one each. They
are, in this order:

- the characters FreeType's auto-hinter measures when it first hints a CJK or Latin glyph
  (its blue-zone and standard characters), read at every start whatever the screen shows;
- every character of the interface's own sources and of the sample archive.

Run it again when the interface's texts change much (a character it misses is only read
from further back in the file): assets/tools/interface_characters.py > assets/fonts/first-characters.txt

usage: interface_characters.py
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

AUTO_HINTER_CHARACTERS = (
    "田囗"
    "他们你來們到和地对對就席我时時會来為能舰說说这這齊"
    "军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
    "个为人他以们你來個們到和大对對就我时時有来為要說说"
    "主些因它想意理生當看着置者自著裡过还进進過道還里面"
    "THEZOCQSHEZLOCUSfijkdbhxzroescpqgjyo"
)

SOURCES = [
    *sorted((ROOT / "ui" / "src").rglob("*.ts")),
    *sorted((ROOT / "ui" / "src").rglob("*.tsx")),
    ROOT / "core" / "archive" / "sample_archive.cpp",
]


def main() -> None:
    seen = set()
    ordered = []
    texts = [AUTO_HINTER_CHARACTERS]
    texts += [path.read_text(encoding="utf-8") for path in SOURCES if ".test." not in path.name]
    for text in texts:
        for character in text:
            if character.isprintable() and not character.isspace() and character not in seen:
                seen.add(character)
                ordered.append(character)
    for start in range(0, len(ordered), 60):
        sys.stdout.write("".join(ordered[start : start + 60]) + "\n")


if __name__ == "__main__":
    main()
