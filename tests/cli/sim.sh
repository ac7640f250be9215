#!/usr/bin/env bash
# The balance simulator: the same numbers on any number of threads, races that
# are dragbike run's races, best play that is legal, reproducible and not
# beaten by nearby inputs, a heat map, strict options.
# Usage: sim.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Same seeds, same files, whatever the threads.
"$bin" sim --classes 1 --difficulty 2 --distance both --seeds 2 --ladder no --jobs 1 \
  --csv "$tmp/one.csv" --races "$tmp/one-races.csv" > "$tmp/one.txt" 2> /dev/null
"$bin" sim --classes 1 --difficulty 2 --distance both --seeds 2 --ladder no --jobs 5 \
  --csv "$tmp/five.csv" --races "$tmp/five-races.csv" > "$tmp/five.txt" 2> /dev/null
cmp "$tmp/one.csv" "$tmp/five.csv" || fail "the CSV depends on the number of threads"
cmp "$tmp/one-races.csv" "$tmp/five-races.csv" || fail "the races depend on the number of threads"
# Everything in the summary but the timing line agrees too.
diff <(grep -v "races in\|threads" "$tmp/one.txt") <(grep -v "races in\|threads" "$tmp/five.txt") \
  || fail "the summary depends on the number of threads"

python3 - "$tmp/one.csv" "$tmp/one-races.csv" <<'PY' || fail "CSV contents"
import csv, math, sys
rows = list(csv.DictReader(open(sys.argv[1])))
races = list(csv.DictReader(open(sys.argv[2])))
assert len(rows) == 10 * 10 * 2, len(rows)   # 10 bikes a side, 2 distances
assert len(races) == 2 * len(rows), len(races)
for r in rows:
    assert int(r["races"]) == 2 and float(r["win_rate"]) == int(r["player_wins"]) / 2, r
    for k in ("player_time_mean", "ai_time_mean", "player_trap_mean", "ai_trap_mean"):
        assert float(r[k]) > 0, (k, r)
# The matchup lines are the means and spreads of their races.
by = {}
for x in races:
    by.setdefault(tuple(x[k] for k in ("player_class", "player_bike", "opponent_class",
                                       "opponent_bike", "difficulty", "distance_m")), []).append(x)
for r in rows:
    key = tuple(r[k] for k in ("player_class", "player_bike", "opponent_class", "opponent_bike",
                               "difficulty", "distance_m"))
    t = [float(x["player_time"]) for x in by[key]]
    mean = sum(t) / 2
    sd = math.sqrt(sum((v - mean) ** 2 for v in t))
    assert abs(float(r["player_time_mean"]) - mean) < 1e-4, (r, t)
    assert abs(float(r["player_time_sd"]) - sd) < 1e-4, (r, t)
    assert sum(x["winner"] == "player" for x in by[key]) == int(r["player_wins"]), r
PY

# A sim race is the race dragbike run runs with the same options.
cat > "$tmp/same.py" <<'PY'
import csv, json, struct, subprocess, sys
binary, races, rider = sys.argv[1], sys.argv[2], sys.argv[3]
f32 = lambda v: struct.unpack("f", struct.pack("f", float(v)))[0]
rows = list(csv.DictReader(open(races)))
picked = rows[:: max(1, len(rows) // 14)]
for r in picked:
    args = [binary, "run", "--player", r["player_class"] + ":" + r["player_bike"],
            "--opponent", r["opponent_class"] + ":" + r["opponent_bike"],
            "--difficulty", r["difficulty"], "--distance",
            "near" if r["distance_m"] == "201" else "far", "--seed", r["seed"]]
    if rider == "bot":
        args += ["--bot", "1"]
    else:
        plan = "%s/best-%s-%s-%s-countdown%s.txt" % (rider, r["player_class"], r["player_bike"],
                                                   "near" if r["distance_m"] == "201" else "far",
                                                   r["countdown"])
        args += ["--inputs", plan]
    j = json.loads(subprocess.run(args, capture_output=True, text=True, check=True)
                   .stdout.splitlines()[-1])
    assert j["winner"] == r["winner"], (r, j)
    assert j["false_start"] == (r["false_start"] == "1"), (r, j)
    won = "player" if r["winner"] == "player" else "ai"
    lost = "ai" if won == "player" else "player"
    trap = r[won + "_trap"]
    assert j["speed_text"] == str(round(float(trap))), (r, j)
    assert f32(j[won + "_time"]) == f32(r[won + "_time"]), (r, j)
    w, l = j[won + "_time"], j[lost + "_time"]
    if l is not None and l - w < 0.99:
        # Within a second of the winner the slow motion has not begun.
        assert f32(l) == f32(r[lost + "_time"]), (r, j)
    elif l is not None:
        # run's slow motion times the second bike on finer ticks: never later, within a tick.
        assert 0 <= f32(r[lost + "_time"]) - f32(l) + 1e-6 <= 1 / 120 + 2e-6, (r, j)
print(len(picked))
PY
n="$(python3 "$tmp/same.py" "$bin" "$tmp/one-races.csv" bot)" || fail "a sim race differs from dragbike run"
[ "$n" -ge 10 ] || fail "only $n races compared"

# Best play: legal, reproduced by dragbike run from its plans, never slower
# than the bot on the same bike, and not beaten by inputs a tick or a step away.
"$bin" sim --classes 0 --difficulty 2 --distance near --seeds 1 --rider best --ladder no \
  --plans "$tmp/plans" --races "$tmp/best-races.csv" > "$tmp/best.txt" 2> /dev/null
"$bin" sim --classes 0 --difficulty 2 --distance near --seeds 1 --ladder no \
  --races "$tmp/bot-races.csv" > /dev/null 2>&1
python3 "$tmp/same.py" "$bin" "$tmp/best-races.csv" "$tmp/plans" > /dev/null \
  || fail "a best-play race differs from dragbike run with its plan"
python3 - "$tmp/best-races.csv" "$tmp/bot-races.csv" <<'PY' || fail "best play is slower than the bot"
import csv, sys
best, bot = ({}, {})
for f, d in ((sys.argv[1], best), (sys.argv[2], bot)):
    for r in csv.DictReader(open(f)):
        assert r["false_start"] == "0", r
        d.setdefault(r["player_bike"], []).append(float(r["player_time"]))
for bike in bot:
    assert max(best[bike]) <= min(bot[bike]) + 1e-6, (bike, best[bike], bot[bike])
PY
grep -q "0 where the search's copy of the rules was off" "$tmp/best.txt" \
  || fail "the search's model disagreed with the game: $(grep 'Best play' "$tmp/best.txt")"
python3 - "$bin" "$tmp/plans" <<'PY' || fail "an input near best play beats it"
import glob, json, os, re, subprocess, sys
binary, plans = sys.argv[1], sys.argv[2]
TICK = 1 / 120
def run(head, events):
    path = os.path.join(plans, "try.txt")
    with open(path, "w") as f:
        for t, verb, control in sorted(events):
            f.write("%.6f %s %s\n" % ((t - 0.5) * TICK, verb, control))
    args = head.split() + ["--inputs", path]
    j = json.loads(subprocess.run([binary] + args[1:], capture_output=True, text=True,
                                  check=True).stdout.splitlines()[-1])
    return None if j["false_start"] or j["player_time"] is None else j["player_time"]
tried = 0
# The D=90 bikes the bot launches badly, and one more.
for path in [os.path.join(plans, n) for n in sorted(os.listdir(plans)) if
             re.match(r"best-0-(14|17|19)-near-", n)][:3]:
    text = open(path).read()
    head = re.search(r"^# (dragbike run .*) --inputs FILE$", text, re.M).group(1)
    best = float(re.search(r"race time ([0-9.e+-]+) s", text).group(1))
    ev = [(round(float(t) / TICK + 0.5), v, c) for t, v, c in
          (l.split() for l in text.splitlines() if l and not l.startswith("#"))]
    assert abs(run(head, ev) - best) < 1e-6, (path, "the plan does not reproduce")
    variants = []
    for i, (t, verb, control) in enumerate(ev):
        if control == "shift" and verb == "press" or control == "clutch" and verb == "press":
            continue  # the clutch goes down in the second tick; a shift press moves with its release
        for d in ((-1, 1, -12, 12) if control == "shift" else (-2, -1, 1, 2, 12)):
            moved = list(ev)
            moved[i] = (t + d, verb, control)
            if control == "shift":
                # Its press stays a tick before it; the next press a tick after.
                if i > 0 and ev[i - 1][1] == "press":
                    moved[i - 1] = (min(ev[i - 1][0], t + d - 1), "press", "shift")
                if i + 1 < len(ev) and ev[i + 1][1] == "press" and ev[i + 1][2] == "shift":
                    moved[i + 1] = (t + d + 1, "press", "shift")
                if i > 1 and moved[i - 1][0] <= ev[i - 2][0] and ev[i - 2][2] == "shift":
                    continue  # would run into the shift before
            variants.append(moved)
    for v in variants:
        other = run(head, v)
        tried += 1
        assert other is None or other >= best - 1e-6, (path, v, other, best)
assert tried >= 30, tried
PY

# The championship rows: every row answered, and the rows best play cannot win listed.
"$bin" sim --classes 2 --difficulty 0 --distance near --seeds 2 > "$tmp/ladder.txt" 2> /dev/null
python3 - "$tmp/ladder.txt" <<'PY' || fail "ladder summary"
import re, sys
text = open(sys.argv[1]).read()
rows = re.findall(r"^(\d+) +(\d+\+?) +.* (\d+)/2 +([+-][0-9.]+) \[", text, re.M)
assert [int(r[0]) for r in rows] == list(range(19)), rows
assert "Rows best play cannot win on any seed:" in text, text
PY

# The heat map: a real PNG, one panel per difficulty and distance, in colour.
"$bin" sim --classes 2 --difficulty 1,3 --distance both --seeds 1 --ladder no \
  --png "$tmp/map.png" > /dev/null 2>&1
python3 - "$tmp/map.png" <<'PY' || fail "heat map"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", data[16:24])
assert 600 < w < 4000 and 600 < h < 6000, (w, h)
# Decode the pixels (libpng writes filtered RGBA rows) and count the colours.
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
stride = 4 * w + 1
colours = set()
prev = bytearray(4 * w)
for y in range(h):
    f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
    for i in range(len(line)):
        a = line[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    prev = line
    if y % 7 == 0:
        for x in range(0, w, 5):
            colours.add(bytes(line[4 * x:4 * x + 3]))
assert len(colours) > 20, len(colours)
PY

# Strict options: a message naming the option, status 2, nothing run.
expect_error() {  # expect_error "<stderr fragment>" args...
  local want="$1"; shift
  local out rc
  out="$("$bin" sim "$@" 2> "$tmp/err")" && rc=0 || rc=$?
  [ "$rc" = 2 ] || fail "exit $rc for sim $*, want 2"
  [ -z "$out" ] || fail "printed output for sim $*"
  grep -qF -- "$want" "$tmp/err" || fail "message '$(cat "$tmp/err")' lacks '$want' (sim $*)"
}
expect_error "unknown option '--bogus'" --bogus
expect_error "--classes: '5' is not a number from 0 to 3" --classes 5
expect_error "class 3 (TwoValve) has no bikes" --classes 0,3
expect_error "--classes: 1 is given twice" --classes 1,1
expect_error "--classes: '' is not" --classes 0,
expect_error "--difficulty: '4' is not" --difficulty 0,4
expect_error "--distance: 'mid' is not a distance" --distance mid
expect_error "--seeds: '0' is not" --seeds 0
expect_error "--seeds: 'ten' is not" --seeds ten
expect_error "--jobs: '-2' is not" --jobs -2
expect_error "--rider: 'bot:2' is not a rider" --rider bot:2
expect_error "--rider: 'human' is not a rider" --rider human
expect_error "--ladder: 'maybe' is not yes or no" --ladder maybe
expect_error "--seeds needs a value" --seeds
expect_error "--seeds is given twice" --seeds 2 --seeds 3
expect_error "cannot write '$tmp/no/such/dir/x.csv'" --csv "$tmp/no/such/dir/x.csv"
echo "ok"
