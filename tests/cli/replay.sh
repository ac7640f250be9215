#!/usr/bin/env bash
# Recorded races play back bit for bit; damaged and foreign recordings are
# refused with a message and exit status 2. Usage: replay.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$tmp/race.txt" <<'SCRIPT'
0.2   press    clutch
0.3   press    throttle
3.6   release  throttle
4.30  release  clutch
4.31  press    shift
4.45  release  shift
4.47  press    shift
5.15  release  shift
5.17  press    shift
6.25  release  shift
7.5   tap      pause
8.5   tap      resume
SCRIPT

# A scripted race: the replay prints the very same bytes, result included.
"$bin" run --player 0:19 --opponent 1:0 --difficulty 0 --seed 3 --inputs "$tmp/race.txt" \
  --trace-all --record "$tmp/race.replay" > "$tmp/run.jsonl" || fail "run --record exited $?"
"$bin" replay "$tmp/race.replay" --trace-all > "$tmp/replay.jsonl" || fail "replay exited $?"
cmp "$tmp/run.jsonl" "$tmp/replay.jsonl" || fail "the replay's trace differs from the run's"
grep -q '"event":"result".*"winner":"player"' "$tmp/replay.jsonl" || fail "no decided result"
[ "$(grep -c '"event":"pause"' "$tmp/replay.jsonl")" = 2 ] || fail "the pause was not replayed"

# The player's options are part of what is played back: the result line
# names them.
for flags in "--mph --feet --mirrored --no-ghost" "--mph"; do
  # shellcheck disable=SC2086
  "$bin" run --seed 4 --bot 0.9 $flags --record "$tmp/opts.replay" > "$tmp/opts.jsonl"
  "$bin" replay "$tmp/opts.replay" > "$tmp/opts-replay.jsonl"
  python3 - "$tmp/opts.jsonl" "$tmp/opts-replay.jsonl" "$flags" <<'PY' || fail "options: $flags"
import json, sys
a, b = (json.loads(open(f).read().splitlines()[-1]) for f in sys.argv[1:3])
for k in ("bot_reaction", "bot_launch_revs"):
    a.pop(k)
assert a == b, (a["options"], b["options"])
want = {f[2:].replace("no-", ""): not f.startswith("--no-") for f in sys.argv[3].split()}
assert all(a["options"][k] == v for k, v in want.items()), a["options"]
PY
done

# A bot race on the far strip: the bot's presses are recorded like a script's.
"$bin" run --player 2:8 --opponent 0:19 --difficulty 2 --distance far --seed 11 --bot 0.6 \
  --trace --record "$tmp/bot.replay" > "$tmp/bot.jsonl"
"$bin" replay "$tmp/bot.replay" --trace > "$tmp/bot-replay.jsonl"
# Everything but the bot's own figures on the last line.
head -n -1 "$tmp/bot.jsonl" | cmp - <(head -n -1 "$tmp/bot-replay.jsonl") || fail "bot trace differs"
python3 - "$tmp/bot.jsonl" "$tmp/bot-replay.jsonl" <<'PY' || fail "bot result differs"
import json, sys
a, b = (json.loads(open(f).read().splitlines()[-1]) for f in sys.argv[1:])
for k in ("bot_reaction", "bot_launch_revs"):
    a.pop(k)
assert a == b, (a, b)
assert a["decided"], a
PY

# Any seed comes back as given, past 2^63 too.
"$bin" run --seed 18446744073709551615 --frames 30 --record "$tmp/seed.replay" > "$tmp/seed.jsonl"
"$bin" replay "$tmp/seed.replay" > "$tmp/seed-replay.jsonl"
for f in "$tmp/seed.jsonl" "$tmp/seed-replay.jsonl"; do
  grep -q '"seed":18446744073709551615}' "$f" || fail "the seed is not the one given: $(tail -1 "$f")"
done

expect_refused() {  # expect_refused "<message fragment>" file
  local out rc
  out="$("$bin" replay "$2" 2> "$tmp/err")" && rc=0 || rc=$?
  [ "$rc" = 2 ] || fail "exit $rc for $2, want 2"
  [ -z "$out" ] || fail "printed output for a refused file: $out"
  grep -qF "$1" "$tmp/err" || fail "message '$(cat "$tmp/err")' lacks '$1'"
}
# One changed byte anywhere (here inside the stored values, then in an event).
python3 - "$tmp/race.replay" "$tmp" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for name, at in (("store", data.index(b"DragTool3")), ("event", data.index(b"release 42"))):
    bad = bytearray(data)
    bad[at] ^= 0x04
    open(sys.argv[2] + "/changed-" + name + ".replay", "wb").write(bad)
open(sys.argv[2] + "/v2.replay", "wb").write(data.replace(b"dragbike replay 1\n", b"dragbike replay 2\n", 1))
open(sys.argv[2] + "/cut.replay", "wb").write(data[: len(data) * 2 // 3])
PY
expect_refused "damaged: the checksum does not match" "$tmp/changed-store.replay"
expect_refused "damaged: the checksum does not match" "$tmp/changed-event.replay"
expect_refused "format version 2; this build reads version 1" "$tmp/v2.replay"
expect_refused "checksum line is missing" "$tmp/cut.replay"
expect_refused "not a dragbike replay" "$tmp/race.txt"
expect_refused "cannot read" "$tmp/missing.replay"

# Resealed with a fresh checksum, as anyone can: counts and clocks past what
# the game writes are refused at once, naming the line, by replay and --ghost.
reseal() {  # reseal <from> <to> <python expression on the text t>
  python3 - "$1" "$2" "$3" <<'PY'
import re, sys, zlib
t = open(sys.argv[1]).read()
t = t[: t.rindex("crc ")]
t = eval(sys.argv[3])
open(sys.argv[2], "w").write(t + "crc %08x\n" % zlib.crc32(t.encode()))
PY
}
reseal "$tmp/race.replay" "$tmp/ticks4e9.replay" 're.sub(r"(?m)^ticks .*$", "ticks 4000000000", t)'
reseal "$tmp/race.replay" "$tmp/ticks1e12.replay" 're.sub(r"(?m)^ticks .*$", "ticks 1000000000000", t)'
reseal "$tmp/race.replay" "$tmp/events.replay" 're.sub(r"(?m)^events .*$", "events 999999999", t)'
reseal "$tmp/race.replay" "$tmp/clock.replay" \
  're.sub(r"(?m)^clock \S+", "clock 41cdcd6500000000", t)'  # 1e9 s: decades of play
ticks_line="$(grep -n '^ticks ' "$tmp/race.replay" | cut -d: -f1)"
for f in ticks4e9 ticks1e12; do
  for cmd in replay ghost; do
    start=$SECONDS
    if [ $cmd = replay ]; then
      out="$(timeout 20 "$bin" replay "$tmp/$f.replay" 2> "$tmp/err")" && rc=0 || rc=$?
    else
      out="$(timeout 20 "$bin" run --ghost "$tmp/$f.replay" --frames 1 2> "$tmp/err")" && rc=0 || rc=$?
    fi
    [ "$rc" = 2 ] || fail "$cmd $f: exit $rc, want 2 ($(head -c 200 "$tmp/err"))"
    [ -z "$out" ] || fail "$cmd $f: printed output for a refused file"
    grep -qF "line $ticks_line: expected ticks 0 .. 4320000" "$tmp/err" ||
      fail "$cmd $f: '$(cat "$tmp/err")' does not name the ticks line"
    [ $((SECONDS - start)) -le 5 ] || fail "$cmd $f: refused only after $((SECONDS - start)) s"
  done
done
expect_refused "expected events 0 .. 1000000" "$tmp/events.replay"
expect_refused "line 5: expected a clock of 0 .. 1e8 s" "$tmp/clock.replay"
echo "ok"
