#!/usr/bin/env bash
# The result's "slip" and the "pos" trace it can be recomputed from: anyone
# holding the per-tick positions gets the same figures. Usage: time_slip.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A win with every shift in the window (the docs' race).
cp "$2/scripts/inputs/race_win.txt" "$tmp/race.txt"

# Recomputes a run's slip from its "pos", "lights" and "launch" lines and
# compares it with the result's. Argument 2: near or far.
cat > "$tmp/check.py" <<'PY'
import json, struct, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
far = sys.argv[2] == "far"
f32 = lambda x: struct.unpack("f", struct.pack("f", x))[0]  # "d" is printed as a float
result = lines[-1]
assert result["event"] == "result", result
slip = result["slip"]
go = [l["t"] for l in lines if l["event"] == "lights" and l["value"] == 0]
for bike, card in (("player", slip["player"]), ("ai", slip["opponent"])):
    pos = [(l["t"], f32(l["d"])) for l in lines if l["event"] == "pos" and l["bike"] == bike]
    assert len(pos) > 100, (bike, len(pos))
    assert all(b[0] > a[0] and b[1] >= a[1] for a, b in zip(pos, pos[1:]) if b[0] != a[0]), bike
    def cross(m):
        for (t0, d0), (t1, d1) in zip(pos, pos[1:]):
            if d0 < m <= d1:
                return t0 + (m - d0) / (d1 - d0) * (t1 - t0)
    s = cross(0)
    since = lambda m: None if s is None or cross(m) is None else cross(m) - s
    trap = lambda m: None if cross(m) is None or cross(m - 72.42) is None else 72.42 / (cross(m) - cross(m - 72.42))
    want = {"t60ft_s": since(65.837), "t330ft_s": since(362.102), "eighth_et_s": since(723.6),
            "eighth_trap_kmh": trap(723.6)}
    want.update({"t1000ft_s": since(1097.28), "quarter_et_s": since(1447.2),
                 "quarter_trap_kmh": trap(1447.2)} if far else
                {"t1000ft_s": None, "quarter_et_s": None, "quarter_trap_kmh": None})
    launch = [l["t"] for l in lines if l["event"] == "launch" and l["bike"] == bike]
    want["reaction_s"] = launch[0] - go[0] if launch and go else None
    assert set(card) == set(want) | {"false_start"}, sorted(card)
    for k, v in want.items():
        got = card[k]
        assert (got is None) == (v is None), (bike, k, got, v)
        if v is not None:
            # The trace prints times to ten digits; a trap is a difference of two.
            assert abs(got - v) < (1e-4 if "trap" in k else 1e-7), (bike, k, got, v)
print(json.dumps(slip["player"]))
PY

# Near line: the player finishes; the far marks are not part of the race.
"$bin" run --player 0:19 --opponent 1:0 --difficulty 0 --seed 1 --inputs "$tmp/race.txt" \
  --trace-all > "$tmp/near.jsonl" || fail "run exited $?"
near="$(python3 "$tmp/check.py" "$tmp/near.jsonl" near)" || fail "near slip"
python3 -c "
import json, sys
p = json.loads(sys.argv[1])
assert p['eighth_et_s'] and 3 < p['eighth_et_s'] < 7 and p['eighth_trap_kmh'] > 150, p
assert 0 < p['reaction_s'] < 0.1 and not p['false_start'], p" "$near" || fail "near: $near"

# Far line, with a tail long enough for the opponent to finish too.
"$bin" run --player 0:19 --opponent 0:19 --difficulty 2 --distance far --seed 5 \
  --inputs "$tmp/race.txt" --trace-all > "$tmp/far.jsonl" || fail "far run exited $?"
far="$(python3 "$tmp/check.py" "$tmp/far.jsonl" far)" || fail "far slip"
python3 -c "
import json, sys
p = json.loads(sys.argv[1])
assert p['quarter_et_s'] > p['eighth_et_s'] > p['t330ft_s'] > p['t60ft_s'] > 0, p
assert p['t1000ft_s'] < p['quarter_et_s'] and p['quarter_trap_kmh'] > 0, p" "$far" || fail "far: $far"

# --trace leaves the per-tick positions out; the slip is in every result.
"$bin" run --player 0:19 --opponent 1:0 --difficulty 0 --seed 1 --inputs "$tmp/race.txt" \
  --trace > "$tmp/trace.jsonl"
! grep -q '"event":"pos"' "$tmp/trace.jsonl" || fail "--trace printed pos events"
[ "$(tail -n 1 "$tmp/trace.jsonl" | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)["slip"]))')" = \
  "$(tail -n 1 "$tmp/near.jsonl" | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)["slip"]))')" ] \
  || fail "the slip depends on the trace"

# A false start: the reaction is negative, by as much as the clutch was early.
printf '0.2 press clutch\n0.3 press throttle\n1.2 release throttle\n1.8 release clutch\n' \
  > "$tmp/jump.txt"
"$bin" run --player 0:19 --mode solo --inputs "$tmp/jump.txt" --trace-all > "$tmp/jump.jsonl"
python3 - "$tmp/jump.jsonl" <<'PY' || fail "false start slip: $(tail -n 1 "$tmp/jump.jsonl")"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
slip = lines[-1]["slip"]
go = [l["t"] for l in lines if l["event"] == "lights" and l["value"] == 0][0]
p = slip["player"]
assert p["false_start"] and p["reaction_s"] < -1, p
launch = [l["t"] for l in lines if l["event"] == "launch" and l["bike"] == "player"][0]
assert abs(launch - 1.8) < 1 / 120 and abs(p["reaction_s"] - (launch - go)) < 1e-9, (p, go)
assert all(v is None for k, v in slip["opponent"].items() if k != "false_start"), slip
assert not any(l["event"] == "pos" and l["bike"] == "ai" for l in lines), "a solo run has no opponent"
PY

# Stopped short of the line: what was not reached is null.
"$bin" run --player 0:19 --inputs "$tmp/race.txt" --frames 640 > "$tmp/short.jsonl"
python3 - "$tmp/short.jsonl" <<'PY' || fail "short slip: $(tail -n 1 "$tmp/short.jsonl")"
import json, sys
p = json.loads(open(sys.argv[1]).read().splitlines()[-1])["slip"]["player"]
assert p["reaction_s"] is not None and p["t60ft_s"] is not None, p
assert p["eighth_et_s"] is None and p["eighth_trap_kmh"] is None and p["quarter_et_s"] is None, p
PY
echo "ok"
