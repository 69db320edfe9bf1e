#!/usr/bin/python3
"""Makes the skin's text face: the glyphs of every text the program draws, cut from a CJK font.

    make_font.py --source FONT [--index N] --family NAME --texts OUT.txt --out OUT.ttf SOURCE...

SOURCE is a C++ file (the characters of its string literals count; comments do not) or the
skin's configuration text (the characters of its values count). Printable ASCII is always
kept: numbers, times and versions are formatted at run time. OUT.txt receives every character
kept, one line; the run fails, naming them, when the source font lacks any of them.
Needs fontTools (Debian: python3-fonttools).
"""

import argparse
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

ALWAYS = "".join(chr(c) for c in range(0x20, 0x7F))

# Name records rewritten with the new family; the copyright and licence records stay.
FAMILY_IDS = (1, 16)
STYLE_IDS = (2, 17)


def raw_prefix(source, i):
    """Whether the R at i starts a raw string literal rather than ending a name."""
    start = i
    while start > 0 and (source[start - 1].isalnum() or source[start - 1] == "_"):
        start -= 1
    return source[start:i] in ("", "u8", "u", "U", "L")


def literal_texts(source):
    """The contents of the string literals of a C++ text, comments and character literals skipped."""
    texts = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif source.startswith('R"', i) and raw_prefix(source, i):
            open_paren = source.find("(", i + 2)
            delimiter = ")" + source[i + 2:open_paren] + '"'
            end = source.find(delimiter, open_paren)
            end = n if end < 0 else end
            texts.append(source[open_paren + 1:end])
            i = end + len(delimiter)
        elif c in "\"'":
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            if c == '"':
                texts.append(source[i + 1:j])
            i = j + 1
        else:
            i += 1
    return texts


def ini_texts(text):
    return [line.split("=", 1)[1] for line in text.splitlines()
            if "=" in line and not line.lstrip().startswith((";", "#", "["))]


def collect(paths):
    characters = set(ALWAYS)
    for path in paths:
        text = Path(path).read_text(encoding="utf-8-sig")
        texts = ini_texts(text) if path.endswith(".ini") else literal_texts(text)
        for piece in texts:
            characters.update(ch for ch in piece if ch.isprintable() and ord(ch) >= 0x80)
    return characters


def rename(font, family):
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    names.names = [r for r in names.names if r.nameID not in FAMILY_IDS + STYLE_IDS + (3, 4, 6)]
    postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
    for platform in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 1, *platform)
        names.setName(style, 2, *platform)
        names.setName(postscript, 3, *platform)
        names.setName(f"{family} {style}", 4, *platform)
        names.setName(postscript, 6, *platform)
    source = names.getDebugName(10) or ""
    names.setName(f"Glyph subset of WenQuanYi Micro Hei, renamed. {source}".strip(), 10, 3, 1, 0x409)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--index", type=int, default=0, help="font number in a collection")
    parser.add_argument("--family", required=True)
    parser.add_argument("--texts", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    characters = collect(args.sources)
    font = TTFont(args.source, fontNumber=args.index)
    cmap = font.getBestCmap()
    missing = sorted(ch for ch in characters if ord(ch) not in cmap)
    if missing:
        print(f"make_font.py: {args.source} has no glyph for: "
              + " ".join(f"{ch} (U+{ord(ch):04X})" for ch in missing), file=sys.stderr)
        return 1

    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.drop_tables += ["FFTM"]  # the source font tool's time stamps
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(ch) for ch in characters])
    subsetter.subset(font)
    rename(font, args.family)
    font.save(args.out)
    Path(args.texts).write_text("".join(sorted(characters)) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
