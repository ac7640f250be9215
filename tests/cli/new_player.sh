#!/usr/bin/env bash
# `dragbike run` on a new --store file starts the player as the window's first
# start does: on a bike the garage allows at level 0. A store that holds
# anything keeps it. Usage: new_player.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
stored() {  # store file, key
  "$bin" run --store "$1" --frames 1 --dump-store 2>/dev/null |
    python3 -c "import json,sys
for l in sys.stdin:
    o = json.loads(l)
    if o.get('event') == 'store': print(o['values'].get('$2', 0))"
}
[ "$(stored "$tmp/new.db" HePlayer)" = 1 ] || fail "a new store's player class is not Original"
[ "$(stored "$tmp/new.db" XeDangChon1)" = 0 ] || fail "a new store's player bike is not Original 1"
"$bin" run --store "$tmp/own.db" --player 0:3 --frames 1 >/dev/null
[ "$(stored "$tmp/own.db" HePlayer)" = 0 ] || fail "an existing store's class was changed"
[ "$(stored "$tmp/own.db" XeDangChon0)" = 3 ] || fail "an existing store's bike was changed"
echo "new player: ok"
