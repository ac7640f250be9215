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
python3 - "$tmp/gears.jsonl" "$tmp/a.jsonl" <<'PY' || fail "per-gear pitch"
import json, sys
lines = list(map(json.loads, open(sys.argv[1])))
launch = [e for e in map(json.loads, open(sys.argv[2])) if e.get("event") == "launch" and e.get("bike") == "player"]
gears = {g["gear"]: g for g in lines if g["event"] == "gear"}
assert {2, 3, 4} <= set(gears), gears
for n in (2, 3):
    g = gears[n]
    assert 0.6 <= g["octaves"] <= 2.5, g                 # about an octave a gear, more in the low ones
    assert 150 <= g["low_hz"] and g["high_hz"] <= 650, g  # where a phone speaker plays
assert gears[3]["shift_dip_hz"] < gears[3]["low_hz"], gears[3]  # the shift dips
shifts = [s for s in lines if s["event"] == "shift"]
assert len(shifts) >= 3, shifts
for s in shifts:
    assert 0 <= s["fall_ms"] <= 25, s  # heard at the shift, not at the next speed step
    if s["t"] > launch[0]["t"] + 0.5:  # past the launch's roar
        assert s["dip_db"] >= 6, s     # and the ignition's cut with it
PY

# A stretch of the idle, nothing touched: no offset, a note with its
# combustion's unevenness, near the middle of the picture (its lane, on the
# SHIFT control's side, a little off the middle).
"$bin" run --player 0:19 --mode solo --frames 72 --wav "$tmp/idle.wav" > /dev/null || fail "idle run"
"$bin" measure "$tmp/idle.wav" --from 0.1 --to 0.6 > "$tmp/idle.jsonl" || fail "measure --from exited $?"
python3 - "$tmp/idle.jsonl" <<'PY' || fail "idle stretch"
import json, sys
s = json.loads(open(sys.argv[1]).read())
assert s["event"] == "stretch" and s["cycles"] > 10, s
assert abs(s["dc"]) < 0.002 and abs(s["balance"]) < 1.5, s
assert 0.002 <= s["jitter"] <= 0.03 and s["flatness"] > 0, s
PY
rc=0
"$bin" measure "$tmp/a.wav" --from 0.3 > /dev/null 2> "$tmp/err" || rc=$?
[ "$rc" -eq 2 ] && grep -q -- "--to" "$tmp/err" || fail "--from without --to: exit $rc, $(cat "$tmp/err")"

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
