#!/usr/bin/env bash
# A run that ends with the garage open takes the same way out as a closing
# window: the browsed bike is put back before the store is written, so the
# next race rides the player's own bike. Usage: menu_quit.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The player rides Original 1 and browses to Open 20, which unlocks at level 16.
cat > "$tmp/garage.txt" <<'S'
0.2 tap btn_garage
0.4 tap garage_class_open
0.6 tap garage_prev
S
: > "$tmp/none.txt"
"$bin" run --scene MenuGame --player 1:0 --store "$tmp/browsed.db" --inputs "$tmp/garage.txt" \
  --frames 120 --dump-store > "$tmp/browsed.jsonl" || fail "browsing run exited $?"
"$bin" run --scene MenuGame --player 1:0 --store "$tmp/still.db" --inputs "$tmp/none.txt" \
  --frames 120 --dump-store > "$tmp/still.jsonl" || fail "idle run exited $?"

python3 - "$tmp/browsed.jsonl" "$tmp/still.jsonl" <<'PY' || fail "the browsed bike outlived the run"
import json, sys
def store(path):
    for line in open(path):
        o = json.loads(line)
        if o["event"] == "store":
            return o["values"]
    sys.exit("no store dump in " + path)
browsed, still = store(sys.argv[1]), store(sys.argv[2])
assert browsed["XeDangChon0"] == 19, "the script should have browsed to Open 20"
# Another class keeps its browsed index; the opponent's rider is drawn anew.
skip = {"XeDangChon0", "CharDangChonAI"}
diff = {k: (browsed.get(k), still.get(k)) for k in set(browsed) | set(still)
        if k not in skip and browsed.get(k) != still.get(k)}
assert not diff, diff
assert browsed["HePlayer"] == 1 and browsed["XeDangChon1"] == 0
PY

# The next race, from the file the browsing run left, is the own bike's race.
"$bin" run --store "$tmp/browsed.db" --bot 1 > "$tmp/after.jsonl" || fail "race exited $?"
"$bin" run --player 1:0 --bot 1 > "$tmp/own.jsonl" || fail "reference race exited $?"
[ "$(tail -n 1 "$tmp/after.jsonl")" = "$(tail -n 1 "$tmp/own.jsonl")" ] ||
  fail "the race after the garage run differs from the own bike's race:
$(tail -n 1 "$tmp/after.jsonl")
$(tail -n 1 "$tmp/own.jsonl")"
echo "menu quit path good"
