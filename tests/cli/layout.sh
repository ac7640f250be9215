#!/usr/bin/env bash
# `dragbike layout`: one JSON object of a screen's labels, controls and bikes in
# CSS px, from the headless binary (no SDL loaded). Usage: layout.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ldd "$bin" 2>/dev/null | grep -qi sdl; then fail "$bin links SDL"; fi

# The countdown of the docs' race: both controls, the lamps and both bikes.
cp "$2/scripts/inputs/race_win.txt" "$tmp/race.txt"
"$bin" layout --scene 2k --inputs "$tmp/race.txt" --at 3.2 > "$tmp/one.json" || fail "layout exited $?"
"$bin" layout --scene 2k --inputs "$tmp/race.txt" --at 3.2 --dpr 3 > "$tmp/three.json" ||
  fail "layout --dpr 3 exited $?"
python3 - "$tmp/one.json" "$tmp/three.json" <<'PY' || fail "countdown layout"
import json, sys
one, three = (json.load(open(p)) for p in sys.argv[1:])
assert one["size"] == [844, 390] and three["size"] == [844, 390], (one["size"], three["size"])
assert one["dpr"] == 1 and three["dpr"] == 3
controls = {c["name"]: c for c in one["controls"]}
assert {"clutch", "throttle", "pause"} <= set(controls), sorted(controls)
for c in one["controls"]:
    x, y, w, h = c["rect"]
    assert 0 <= x and x + w <= 844 and 0 <= y and y + h <= 390, c
labels = {l["name"]: l for l in one["labels"]}
assert labels["clutch"]["text"] == "CLUTCH", labels["clutch"]
for l in one["labels"]:
    # The letters sit inside their label's rectangle across, and the cap
    # height is DejaVu's 0.729 of the size drawn.
    assert l["ink"][2] <= l["rect"][2] + 1, l
    assert abs(l["cap_height"] - 0.729 * l["font_px"]) < 0.01, l
bikes = {b["name"]: b for b in one["bikes"]}
assert set(bikes) == {"player", "opponent"}, bikes
assert all(b["shown"] and b["in_view"] for b in bikes.values()), bikes
# CSS px whatever the pixel ratio: the same places, within a pixel's rounding.
for a, b in zip(one["controls"], three["controls"]):
    assert a["name"] == b["name"] and all(abs(p - q) < 0.5 for p, q in zip(a["rect"], b["rect"])), (a, b)
PY

# A solo run hides the opponent; the menu names the bike it shows.
"$bin" run --mode solo --frames 1 --store "$tmp/solo.db" >/dev/null
"$bin" layout --scene 2k --store "$tmp/solo.db" --at 0.5 > "$tmp/solo.json" || fail "solo exited $?"
python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
b = {x['name']: x for x in d['bikes']}
assert b['player']['shown'] and not b['opponent']['shown'], b" "$tmp/solo.json" || fail "solo bikes"
"$bin" layout --scene MenuGame --size 667x375 > "$tmp/menu.json" || fail "menu exited $?"
python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
assert d['size'] == [667, 375] and d['scene'] == 'MenuGame', d['size']
assert [b['name'] for b in d['bikes'] if b['in_view']] == ['Open 1'], d['bikes']
assert any(c['name'] == 'btn_race' for c in d['controls'])" "$tmp/menu.json" || fail "menu layout"

# Bad input: a clear message, exit status 2, nothing on stdout.
for args in "--dpr 0" "--dpr x" "--size 10x10" "--scene Nowhere" "--frobnicate" "--inputs $tmp/none.txt"; do
  set +e
  # shellcheck disable=SC2086
  "$bin" layout $args > "$tmp/out" 2> "$tmp/err"
  status=$?
  set -e
  [ "$status" = 2 ] || fail "layout $args exited $status"
  [ ! -s "$tmp/out" ] || fail "layout $args printed a layout"
  grep -q "dragbike layout: " "$tmp/err" || fail "layout $args: no message: $(cat "$tmp/err")"
done
echo "layout: ok"
