#!/usr/bin/env bash
# A whole race from an input script to a result, and the JSON interface the
# driver promises. Usage: race_script.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
field() { python3 -c "import json,sys; print(json.dumps(json.loads(sys.argv[1])[sys.argv[2]]))" "$1" "$2"; }

# Hold the clutch, build the launch charge, let the revs fall, go after the
# lamp (the countdown of seed 1 ends at 4.1 s) and shift on the bar.
cat > "$tmp/race.txt" <<'SCRIPT'
# time  verb     control
0.2     press    clutch
0.3     press    throttle
3.6     release  throttle   # revs fall to nothing, the charge stays above 1
4.30    release  clutch
4.31    press    shift
4.45    release  shift      # gear 1 at 88 %
4.47    press    shift
5.15    release  shift      # gear 2 at 94 %
5.17    press    shift
6.25    release  shift      # gear 3 at 88 %
SCRIPT

"$bin" run --player 0:19 --opponent 1:0 --difficulty 0 --seed 1 --inputs "$tmp/race.txt" --trace \
  > "$tmp/out.jsonl" || fail "run exited $?"

# Every line is one JSON object with an event name.
python3 - "$tmp/out.jsonl" <<'PY' || fail "bad JSON lines"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert lines, "no output"
for l in lines:
    o = json.loads(l)
    assert isinstance(o, dict) and "event" in o, l
last = json.loads(lines[-1])
assert last["event"] == "result", "the result comes last"
steps = [json.loads(l) for l in lines if '"event":"step"' in l]
assert steps, "no speed steps"
for s in steps:
    for k in ("t", "bike", "gear", "speed", "bonus", "progress", "real"):
        assert k in s, (k, s)
    assert s["bike"] in ("player", "ai")
lights = [json.loads(l)["value"] for l in lines if '"event":"lights"' in l]
assert lights[-4:] == [3, 2, 1, 0], lights
shifts = [json.loads(l) for l in lines if '"event":"shift"' in l and '"player"' in l]
assert [s["result"] for s in shifts][:3] == ["PERFECT", "PERFECT", "PERFECT"], shifts
assert [(s["from"], s["to"]) for s in shifts][:3] == [(1, 2), (2, 3), (3, 4)]
contacts = [json.loads(l) for l in lines if '"event":"contact"' in l and '"player"' in l]
assert [c["line"] for c in contacts] == ["Vach_XuatPhat", "Vach_Dich"], contacts
PY

result="$(tail -n 1 "$tmp/out.jsonl")"
[ "$(field "$result" banner)" = '"WIN_UI"' ] || fail "banner: $result"
[ "$(field "$result" false_start)" = false ] || fail "false start: $result"
python3 - "$result" <<'PY' || fail "figures: $result"
import json, sys
r = json.loads(sys.argv[1])
for k in ("banner", "speed_text", "time_text", "player_time", "ai_time", "false_start",
          "PlayerLevel", "ADcount"):
    assert k in r, k
# The labels show the player's figures: speed + bonus "f0", time "f3".
assert r["time_text"] == "%.3f" % r["player_time"], r
assert r["speed_text"] == str(round(r["player_speed"] + r["player_bonus"])), r
assert r["player_bonus"] == 12, r
assert 4.0 < r["player_time"] < 7.0, r
assert r["ai_time"] is None or r["ai_time"] > r["player_time"], r
assert r["PlayerLevel"] == 0 and r["ADcount"] == 0, r
PY

# Same seed, same script, same output.
"$bin" run --player 0:19 --opponent 1:0 --difficulty 0 --seed 1 --inputs "$tmp/race.txt" --trace \
  > "$tmp/again.jsonl"
cmp -s "$tmp/out.jsonl" "$tmp/again.jsonl" || fail "two runs differ"

# A script from stdin; a championship win raises the level once and shows in the store.
result="$("$bin" run --player 0:19 --opponent 1:0 --difficulty 0 --mode championship \
  --inputs - --dump-store < "$tmp/race.txt" | tail -n 2)"
store="$(echo "$result" | head -n 1)"
result="$(echo "$result" | tail -n 1)"
[ "$(field "$result" PlayerLevel)" = 1 ] || fail "championship level: $result"
python3 -c "import json,sys; s=json.loads(sys.argv[1]); assert s['event']=='store' and s['values']['PlayerLevel']==1 and s['values']['SingleMode']==2, s" "$store" \
  || fail "store dump: $store"

# A false start: the clutch goes at 1.8 s, long before the go lamp.
printf '0.2 press clutch\n0.3 press throttle\n1.2 release throttle\n1.8 release clutch\n' \
  > "$tmp/jump.txt"
result="$("$bin" run --player 0:19 --mode solo --inputs "$tmp/jump.txt" | tail -n 1)"
[ "$(field "$result" banner)" = '"FAILED_UI"' ] || fail "false start banner: $result"
[ "$(field "$result" speed_text)" = '"0000"' ] || fail "false start speed: $result"
[ "$(field "$result" time_text)" = '"0000"' ] || fail "false start time: $result"
[ "$(field "$result" false_start)" = true ] || fail "false start flag: $result"
[ "$(field "$result" ai_time)" = null ] || fail "solo opponent time: $result"

# Back after the result leaves for the menu (a stand-in until the menus exist);
# the result reported is still the race's.
cat "$tmp/race.txt" > "$tmp/back.txt"
echo "12 tap back" >> "$tmp/back.txt"
result="$("$bin" run --player 0:19 --opponent 1:0 --inputs "$tmp/back.txt" --trace | tail -n 1)"
[ "$(field "$result" scene)" = '"MenuGame"' ] || fail "back to the menu: $result"
[ "$(field "$result" banner)" = '"WIN_UI"' ] || fail "the race result is kept: $result"
# Script times run on the unscaled clock: a paused game can still be resumed.
# A tap presses, and releases on the next tick (the pause acts on release).
printf '1.0 press clutch\n1.5 tap pause\n3.5 tap resume\n' > "$tmp/pause.txt"
"$bin" run --inputs "$tmp/pause.txt" --frames 600 --trace > "$tmp/pause.jsonl"
python3 - "$tmp/pause.jsonl" <<'PY' || fail "pause by script"
import json, sys
ev = [json.loads(l) for l in open(sys.argv[1])]
pauses = [e for e in ev if e["event"] == "pause"]
assert [p["paused"] for p in pauses] == [True, False], pauses
tick = 1 / 120
assert 1.5 + tick - 1e-6 <= pauses[0]["t"] <= 1.5 + 2 * tick + 1e-6, pauses[0]
assert abs(pauses[1]["t"] - pauses[0]["t"]) < 1e-9, "game time stood still while paused"
inputs = [e for e in ev if e["event"] == "input"]
# One line per control event as the game takes it: a tap is a press, then a release.
assert [(i["verb"], i["control"]) for i in inputs] == [
    ("press", "clutch"), ("press", "pause"), ("release", "pause"), ("press", "resume"),
    ("release", "resume")], inputs
assert all(i["applied"] for i in inputs), inputs
assert inputs[2]["t"] - inputs[1]["t"] == tick or abs(inputs[2]["t"] - inputs[1]["t"] - tick) < 1e-9
lights = [e for e in ev if e["event"] == "lights"]
assert lights and all(not (pauses[0]["t"] < l["t"] < pauses[1]["t"]) for l in lights)
last = ev[-1]
assert last["event"] == "result" and last["ticks"] == 600 and last["banner"] is None, last
assert abs(last["seconds"] - 5.0) < 1e-6 and abs(last["game_time"] - (5.0 - 2.0)) < 0.02, last
PY
echo "ok"
