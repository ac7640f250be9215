#!/usr/bin/env bash
# The browser's fonts, cut to the game's glyphs by scripts/web-fonts.py, draw
# every screen exactly as the whole fonts do; a glyph the code needs but the
# font lacks fails the cut, naming where it is used; and a drawn text whose
# glyph is missing from the font in use is reported.
# Usage: web_fonts.sh <dragbike> <source dir>
set -u
BIN=${1:?dragbike binary}
SRC=${2:?source dir}
if ! "$BIN" --help | grep -q '^  shot '; then
  echo "SKIPPED: $BIN was built without the window front end (no SDL2), so it has no shot command"
  exit 0
fi
if ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
  echo "SKIPPED: Debian's fonttools is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
fail=0
cut() { /usr/bin/python3 "$SRC/scripts/web-fonts.py" "$@"; }

if ! cut "$SRC" "$OUT/cut"; then
  echo "FAIL the game's own sources: the cut failed"
  exit 1
fi

# The same picture from the cut fonts as from the whole ones: the menu, the
# settings, the garage and a race's result slip (arrows, dashes, "≈").
printf '0.2 tap btn_settings\n' > "$OUT/settings.txt"
printf '0.2 tap btn_garage\n' > "$OUT/garage.txt"
: > "$OUT/menu.txt"
cp "$SRC/scripts/inputs/race_lose.txt" "$OUT/race.txt"
while read -r name scene at; do
  "$BIN" shot --scene "$scene" --inputs "$OUT/$name.txt" --at "$at" --size 960x540 --out "$OUT/$name-whole.png" >/dev/null
  DRAGBIKE_FONT_DIR="$OUT/cut" "$BIN" shot --scene "$scene" --inputs "$OUT/$name.txt" --at "$at" --size 960x540 \
    --out "$OUT/$name-cut.png" >/dev/null 2>"$OUT/$name.err"
  if ! cmp -s "$OUT/$name-whole.png" "$OUT/$name-cut.png"; then
    echo "FAIL $name: the cut fonts draw it differently"; fail=1
  elif [ -s "$OUT/$name.err" ]; then
    echo "FAIL $name: $(head -1 "$OUT/$name.err")"; fail=1
  else
    echo "ok   $name: the same picture with the cut fonts"
  fi
done <<'T'
menu MenuGame 1
settings MenuGame 1
garage MenuGame 1
race 2k 14
T

# Sources of one literal each: an escaped arrow comes along; a character
# neither font has fails the cut with its place named.
mkdir -p "$OUT/arrow/src" "$OUT/han/src" "$OUT/none/src"
printf 'const char* k = "1\\u21922";\n' > "$OUT/arrow/src/a.cpp"
printf '// "\\u4E00" in a comment is not drawn\nconst char* a = "ok";\nconst char* k = "\\u4E00";\n' > "$OUT/han/src/b.h"
if cut "$OUT/arrow" "$OUT/arrow/cut" && grep -q '→' "$OUT/arrow/cut/glyphs.txt"; then
  echo "ok   an escaped character in a literal is in the cut"
else
  echo "FAIL an escaped character in a literal is not in the cut"; fail=1
fi
if cut "$OUT/han" "$OUT/han/cut" 2>"$OUT/han.err"; then
  echo "FAIL a character the fonts lack was not refused"; fail=1
elif grep -q 'DejaVuSans.ttf has no glyph for U+4E00 (src/b.h:3)' "$OUT/han.err"; then
  echo "ok   a character the fonts lack fails the cut, with where it is used"
else
  echo "FAIL the refusal does not name the character and its place: $(head -2 "$OUT/han.err")"; fail=1
fi

# Fonts cut for code without the slip's arrows: the race's result is
# reported as drawing a glyph the font does not have.
cut "$OUT/none" "$OUT/none/cut"
DRAGBIKE_FONT_DIR="$OUT/none/cut" "$BIN" shot --scene 2k --inputs "$OUT/race.txt" --at 14 --size 960x540 \
  --out "$OUT/none.png" >/dev/null 2>"$OUT/none.err"
if grep -qE 'the font has no glyph for U\+(2192|2014)' "$OUT/none.err"; then
  echo "ok   a drawn text with a missing glyph is reported"
else
  echo "FAIL a drawn text with a missing glyph went unreported: $(head -2 "$OUT/none.err")"; fail=1
fi
exit $fail
