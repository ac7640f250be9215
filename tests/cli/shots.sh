#!/usr/bin/env bash
# Renders the CI screenshots offscreen and fails if any is missing, not a PNG,
# blank or a single colour. Usage: shots.sh <dragbike> <source dir> [out dir]
set -u
BIN=${1:?dragbike binary}
SRC=${2:?source dir}
OUT=${3:-$(mktemp -d)}
mkdir -p "$OUT"
if ! "$BIN" --help | grep -q '^  shot '; then
  echo "SKIPPED: $BIN was built without the window front end (no SDL2), so it has no shot command"
  exit 0
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0


# name | scene | seconds | script lines...
cat > "$OUT/menu.txt" <<'S'
S
cat > "$OUT/garage.txt" <<'S'
0.2 tap btn_garage
S
cat > "$OUT/tuning.txt" <<'S'
0.2 tap btn_tuning
0.5 set tuning_slider 0.8
S
cp "$SRC/scripts/inputs/race_lose.txt" "$OUT/race.txt"
printf '0.2 tap btn_guide\n' > "$OUT/guide.txt"
printf '0.2 tap btn_settings\n' > "$OUT/settings.txt"
{ cat "$OUT/race.txt"; echo "6.0 tap pause"; } > "$OUT/pause.txt"

shot() {  # name scene seconds inputs [more shot options]
  local name=$1 scene=$2 at=$3 inputs=$4
  shift 4
  local png="$OUT/$name.png"
  if ! "$BIN" shot --scene "$scene" --inputs "$OUT/$inputs" --at "$at" --size 960x540 --out "$png" "$@"; then
    echo "FAIL $name: dragbike shot failed"; fail=1; return
  fi
  if [ ! -s "$png" ] || [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "FAIL $name: $png is not a PNG"; fail=1; return
  fi
  if command -v python3 >/dev/null 2>&1; then
    if ! python3 - "$png" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
d = open(path, 'rb').read()
pos, idat, w, h = 8, b'', 0, 0
while pos < len(d):
    n, = struct.unpack('>I', d[pos:pos + 4])
    kind, body = d[pos + 4:pos + 8], d[pos + 8:pos + 8 + n]
    crc, = struct.unpack('>I', d[pos + 8 + n:pos + 12 + n])
    if zlib.crc32(kind + body) & 0xffffffff != crc:
        sys.exit('bad CRC in ' + kind.decode())
    if kind == b'IHDR':
        w, h = struct.unpack('>II', body[:8])
    if kind == b'IDAT':
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
stride = w * 4 + 1
if len(raw) != stride * h:
    sys.exit('wrong data size')
colours, prev = set(), bytearray(w * 4)
for y in range(h):
    f, row = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
    for x in range(len(row)):
        left = row[x - 4] if x >= 4 else 0
        up = prev[x]
        if f == 1: row[x] = (row[x] + left) & 255
        elif f == 2: row[x] = (row[x] + up) & 255
        elif f == 3: row[x] = (row[x] + ((left + up) >> 1)) & 255
        elif f == 4:
            ul = prev[x - 4] if x >= 4 else 0
            pa, pb, pc = abs(up - ul), abs(left - ul), abs(left + up - 2 * ul)
            pred = left if pa <= pb and pa <= pc else (up if pb <= pc else ul)
            row[x] = (row[x] + pred) & 255
        elif f != 0: sys.exit('filter %d is not a PNG filter' % f)
    prev = row
    if y % 4 == 0:
        for x in range(0, w * 4, 16):
            colours.add(bytes(row[x:x + 3]))
if len(colours) < 16:
    sys.exit('only %d colours: blank or flat' % len(colours))
print('%s: %dx%d, %d colours sampled' % (path, w, h, len(colours)))
PY
    then echo "FAIL $name: image check"; fail=1; return; fi
  else
    # Without python: a flat frame compresses to almost nothing.
    if [ "$(wc -c < "$png")" -lt 8000 ]; then echo "FAIL $name: image looks flat"; fail=1; return; fi
  fi
}

shot menu MenuGame 0.5 menu.txt
shot garage MenuGame 1.0 garage.txt
shot tuning MenuGame 1.0 tuning.txt
shot race_countdown 2k 2.0 race.txt
shot race_midrun 2k 7.0 race.txt
shot race_result 2k 15.0 race.txt
shot guide MenuGame 1.0 guide.txt
shot race_pause 2k 6.5 pause.txt
shot race_portrait 2k 7.0 race.txt --size 540x1170
shot settings MenuGame 1.0 settings.txt
shot race_mirrored 2k 7.0 race.txt --mirrored --mph --feet
shot bike_closeup 2k 0 menu.txt --closeup 1:3:2:lie

# Bad input is refused with a clear message and no file.
if "$BIN" shot --scene NoSuchScene --out "$OUT/bad.png" 2>"$OUT/err.txt"; then
  echo "FAIL: an unknown scene was accepted"; fail=1
elif ! grep -q "no scene named 'NoSuchScene'" "$OUT/err.txt" || [ -e "$OUT/bad.png" ]; then
  echo "FAIL: unknown scene: unclear message or a file written"; cat "$OUT/err.txt"; fail=1
fi
if "$BIN" shot --out "$OUT/bad.png" --size 12xq 2>"$OUT/err.txt"; then
  echo "FAIL: a bad --size was accepted"; fail=1
fi
for bad in "--closeup 3:0" "--closeup 0:99" "--closeup 0:0:9" "--closeup 0:0:1:fly" "--angle x"; do
  # shellcheck disable=SC2086
  if "$BIN" shot --out "$OUT/bad.png" $bad 2>"$OUT/err.txt" || [ -e "$OUT/bad.png" ] ||
     ! grep -q -- "${bad%% *}" "$OUT/err.txt"; then
    echo "FAIL: '$bad' was not refused by name"; cat "$OUT/err.txt"; fail=1
  fi
done
if "$BIN" shot --out "$OUT/bad.png" --renderer nosuch 2>"$OUT/err.txt" || [ -e "$OUT/bad.png" ] ||
   ! grep -q -- "--renderer" "$OUT/err.txt"; then
  echo "FAIL: an unknown renderer was not refused"; cat "$OUT/err.txt"; fail=1
fi

[ $fail -eq 0 ] && echo "all shots good in $OUT"
exit $fail
