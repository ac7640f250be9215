#!/usr/bin/env bash
# `run --wav` writes the run's sound as a 48 kHz float WAV, the same bytes for
# the same run; `measure --trace` finds each gear's climb in it; a path that
# cannot be written stops the run first. Usage: sound.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$bin" run --player 0:19 --mode solo --bot 0.8 --trace --wav "$tmp/a.wav" > "$tmp/a.jsonl" \
  || fail "run --wav exited $?"
"$bin" run --player 0:19 --mode solo --bot 0.8 --wav "$tmp/b.wav" > /dev/null || fail "second run"
cmp -s "$tmp/a.wav" "$tmp/b.wav" || fail "the same run wrote different sound"

python3 - "$tmp/a.wav" "$tmp/a.jsonl" <<'PY' || fail "WAV header or length"
import json, struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"RIFF" and data[8:16] == b"WAVEfmt ", "not a WAV file"
fmt, channels, rate, _, align, bits = struct.unpack("<HHIIHH", data[20:36])
assert (fmt, channels, rate, align, bits) == (3, 2, 48000, 8, 32), (fmt, channels, rate, bits)
assert data[36:40] == b"data"
size = struct.unpack("<I", data[40:44])[0]
assert size == len(data) - 44 and struct.unpack("<I", data[4:8])[0] == len(data) - 8
seconds = json.loads(open(sys.argv[2]).read().splitlines()[-1])["seconds"]
assert abs(size / 8 - seconds * 48000) < 2, (size / 8, seconds)
samples = struct.unpack("<%df" % (size // 4), data[44:])
assert max(abs(v) for v in samples) <= 1.0
assert max(abs(v) for v in samples) > 0.2
PY

"$bin" measure "$tmp/a.wav" --trace "$tmp/a.jsonl" > "$tmp/gears.jsonl" || fail "measure exited $?"
python3 - "$tmp/gears.jsonl" <<'PY' || fail "per-gear pitch"
import json, sys
gears = {g["gear"]: g for g in map(json.loads, open(sys.argv[1])) if g["event"] == "gear"}
assert {2, 3, 4} <= set(gears), gears
for n in (2, 3):
    g = gears[n]
    assert 0.6 <= g["octaves"] <= 2.5, g                 # about an octave a gear, more in the low ones
    assert 150 <= g["low_hz"] and g["high_hz"] <= 650, g  # where a phone speaker plays
    assert g["shift_dip_hz"] < g["low_hz"], g              # the shift dips
PY

# Steps no run writes (a time or gear beyond any race, not a number) are not measured.
{ printf '%s\n' '{"event":"step","t":1e300,"bike":"player","gear":2}' \
    '{"event":"step","t":1.5,"bike":"player","gear":1e300}' \
    '{"event":"step","t":-inf,"bike":"player","gear":nan}'; cat "$tmp/a.jsonl"; } > "$tmp/odd.jsonl"
"$bin" measure "$tmp/a.wav" --trace "$tmp/odd.jsonl" > "$tmp/odd-gears.jsonl" \
  || fail "measure of an odd trace exited $?"
cmp -s "$tmp/gears.jsonl" "$tmp/odd-gears.jsonl" || fail "steps no run writes were measured"

rc=0
out="$("$bin" run --wav "$tmp/no/such/dir/x.wav" 2> "$tmp/err")" || rc=$?
[ "$rc" -eq 2 ] || fail "a bad --wav path exited $rc, not 2"
grep -q -- "--wav" "$tmp/err" || fail "no message naming --wav: $(cat "$tmp/err")"
[ -z "$out" ] || fail "a bad --wav path printed output"
[ ! -e "$tmp/no" ] || fail "a bad --wav path made a folder"
echo "sound: ok"
