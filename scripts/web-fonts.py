#!/usr/bin/python3
"""Cuts the two DejaVu fonts down to the characters the game can draw.

    web-fonts.py SRC_DIR OUT_DIR [FONT_DIR]

The characters are printable ASCII and Latin-1 (numbers, file and rider names
the player brings) and every character of every string literal under
SRC_DIR/src (escapes decoded), so a label added to the code brings its glyphs
along. Fails, naming the character and where it was found, when a font has no
glyph for one of them. Writes OUT_DIR/DejaVuSans.ttf, DejaVuSans-Bold.ttf and
glyphs.txt (the set, one line).
"""
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")
# A string literal (not a raw one), and a character literal.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"|\'((?:[^\'\\\n]|\\.){1,4})\'')
ESCAPE = re.compile(r'\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)', re.S)
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def decode(body):
    """A literal's text: its bytes as UTF-8 once the escapes are undone."""
    out = bytearray()
    pos = 0
    for m in ESCAPE.finditer(body):
        out += body[pos:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] in "uU":
            out += chr(int(e[1:], 16)).encode("utf-8")
        elif e[0] == "x":
            out.append(int(e[1:], 16))
        elif e[0] in "01234567" and (len(e) > 1 or e != "0"):
            out.append(int(e, 8) & 0xFF)
        else:
            out += SIMPLE.get(e, e).encode("utf-8")
        pos = m.end()
    out += body[pos:].encode("utf-8")
    return out.decode("utf-8", errors="ignore")


def source_chars(src):
    """Every character of the code's literals, with one place it appears."""
    found = {}
    for root, _, names in os.walk(os.path.join(src, "src")):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    if line.lstrip().startswith("//"):
                        continue
                    for m in LITERAL.finditer(line):
                        for ch in decode(m.group(1) if m.group(1) is not None else m.group(2)):
                            if ch.isprintable() and ch not in found:
                                found[ch] = f"{os.path.relpath(path, src)}:{n}"
    return found


def glyph_set(src):
    chars = {chr(c): "printable ASCII" for c in range(0x20, 0x7F)}
    chars.update({chr(c): "Latin-1" for c in range(0xA0, 0x100)})
    for ch, where in source_chars(src).items():
        chars.setdefault(ch, where)
    return chars


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src, out = argv[1], argv[2]
    font_dir = argv[3] if len(argv) > 3 else "/usr/share/fonts/truetype/dejavu"
    chars = glyph_set(src)
    os.makedirs(out, exist_ok=True)
    missing = []
    for font in FONTS:
        path = os.path.join(font_dir, font)
        cmap = TTFont(path).getBestCmap()
        missing += [f"{font} has no glyph for U+{ord(c):04X} ({where})"
                    for c, where in sorted(chars.items()) if ord(c) not in cmap]
        options = subset.Options()
        # SDL_ttf draws with the glyphs, their hinting and the kern table; no shaping tables.
        options.layout_features = []
        options.drop_tables += ["GSUB", "GPOS", "GDEF", "FFTM"]
        options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
        options.notdef_outline = True
        ttf = subset.load_font(path, options)
        s = subset.Subsetter(options)
        s.populate(unicodes=[ord(c) for c in chars])
        s.subset(ttf)
        tmp = os.path.join(out, font + ".tmp")
        subset.save_font(ttf, tmp, options)
        kept = TTFont(tmp).getBestCmap()
        missing += [f"the cut {font} lost U+{ord(c):04X} ({where})"
                    for c, where in sorted(chars.items()) if ord(c) in cmap and ord(c) not in kept]
        os.replace(tmp, os.path.join(out, font))
    if missing:
        for m in missing:
            print(f"web-fonts: {m}", file=sys.stderr)
        return 1
    with open(os.path.join(out, "glyphs.txt"), "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
