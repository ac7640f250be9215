#!/usr/bin/env bash
# Numbers that are not quite numbers, paths that are folders, FIFOs or
# devices, names with terminal escapes, NULs and broken UTF-8: every one is
# refused with exit 2 and a one-line message naming the option, or echoed
# safely; JSON out is always valid. A store, preferences or bests file that is
# no plain file is left as it is and the game runs in memory. Usage: hostile_input.sh <dragbike> <srcdir>
set -uo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect_refused "<stderr fragment>" args...: exit 2, the fragment, one line,
# nothing on stdout, and in bounded time (a run that never ends is a failure).
expect_refused() {
  local want="$1"; shift
  local out rc
  out="$(timeout 20 "$@" 2> "$tmp/err")"; rc=$?
  [ $rc -eq 2 ] || fail "exit $rc, want 2: $*"
  grep -qF -- "$want" "$tmp/err" || fail "message '$(cat "$tmp/err")' lacks '$want': $*"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "message is not one line: $(cat -A "$tmp/err")"
  [ -z "$out" ] || fail "printed output, nothing should run: $*"
}

# Numbers on the command line.
expect_refused "--tick" "$bin" run --tick 1e-9
expect_refused "--tick" "$bin" run --tick 0.0001
expect_refused "--tick" "$bin" run --tick nan
expect_refused "--tail" "$bin" run --tail inf
expect_refused "--limit" "$bin" run --limit 1e400
expect_refused "--seed" "$bin" run --seed -1
expect_refused "--seed" "$bin" run --seed 18446744073709551616
expect_refused "--frames" "$bin" run --frames 1e9
expect_refused "--bot" "$bin" run --bot 0x1
expect_refused "--difficulty" "$bin" run --difficulty " 1"
expect_refused "--player" "$bin" run --player 0:4294967296
expect_refused "--at" "$bin" shot --out "$tmp/a.png" --at nan
expect_refused "--at" "$bin" shot --out "$tmp/a.png" --at 1e999
expect_refused "--bench" "$bin" shot --out "$tmp/a.png" --bench nan
expect_refused "--bench" "$bin" shot --out "$tmp/a.png" --bench 2.5
expect_refused "--seed" "$bin" shot --out "$tmp/a.png" --seed -1
expect_refused "--size" "$bin" shot --out "$tmp/a.png" --size 4294967312x720
expect_refused "--size" "$bin" shot --out "$tmp/a.png" --size 0x0
expect_refused "--size" "$bin" shot --out "$tmp/a.png" --size 640x480x2
expect_refused "--closeup" "$bin" shot --out "$tmp/a.png" --closeup 0:4294967296
expect_refused "--closeup" "$bin" shot --out "$tmp/a.png" --closeup " 0:1"
expect_refused "--angle" "$bin" shot --out "$tmp/a.png" --angle nan
expect_refused "--size" "$bin" play --size 4294967312x720
expect_refused "--seed" "$bin" play --seed -1
expect_refused "--frames" "$bin" play --frames 3e3
[ ! -e "$tmp/a.png" ] || fail "a refused shot wrote its picture"

# --limit bounds a run that asks for more ticks than it allows.
out="$(timeout 20 "$bin" run --frames 100000000 --limit 2 2> "$tmp/err")" \
  || fail "--frames with --limit: exit $? ($(cat "$tmp/err"))"
grep -q "stopped at the 2 s limit" "$tmp/err" || fail "--limit did not bound --frames: $(cat "$tmp/err")"
[[ "$out" =~ \"ticks\":24[01], ]] || fail "run past its limit: $out"

# A folder is not a script, nor a file to write.
mkdir "$tmp/folder"
expect_refused "cannot read" "$bin" run --inputs "$tmp/folder"
expect_refused "cannot read" "$bin" shot --out "$tmp/a.png" --inputs "$tmp/folder"
expect_refused "--record: cannot write" "$bin" run --record "$tmp/folder" --frames 1
expect_refused "cannot write '$tmp/folder'" "$bin" sim --csv "$tmp/folder"
# Checking that an output can be written touches nothing beside it.
echo keep > "$tmp/r.csv.part"
expect_refused "cannot write" "$bin" sim --csv "$tmp/r.csv" --png "$tmp/folder"
[ "$(cat "$tmp/r.csv.part" 2>/dev/null)" = keep ] || fail "the check of --csv removed a file beside it"
[ ! -e "$tmp/r.csv" ] || fail "the check of --csv left the file behind"
# An unknown scene is refused before the store is opened (or made).
expect_refused "no scene named" "$bin" run --store "$tmp/new/s.db" --scene nope
[ ! -e "$tmp/new" ] || fail "a refused run made its store"

# Values echoed by every command: one line, no raw escape.
echoed() {
  expect_refused "" "$bin" "$@"
  if LC_ALL=C grep -q $'\033' "$tmp/err"; then fail "a raw escape reached stderr: $*"; fi
}
nl=$'a\nb' esc=$'\033[2J'
echoed sim --distance "$nl"
echoed sim --classes "$nl"
echoed sim "--bogus$esc"
echoed measure "--x$nl"
echoed measure a.wav --bike "$nl"
echoed measure a.wav "b$esc.wav"
echoed replay "--x$nl"
echoed run --mode "$nl"

# Numbers in scripts: finite and in their stated range, or the line is refused.
for bad in "0.5 set tuning_slider 1e300" "0.5 set tuning_slider 1e-400" "0.5 set tuning_slider nan" \
           "0.5 set tuning_slider -0.5" "nan press clutch" "inf press clutch" "1e999 press clutch" \
           "+1 press clutch" "0x10 press clutch" "1e6 press clutch"; do
  printf '%s\n' "$bad" > "$tmp/bad.txt"
  expect_refused "line 1:" "$bin" run --inputs "$tmp/bad.txt"
done

# Names echoed from a script: escapes and NULs are shown, never passed on.
printf '0.1 tap \033]0;pwned\007\033[2J\n0.2 tap ab\000cd\n0.3 tap \xff\xfe\n' > "$tmp/names.txt"
"$bin" run --inputs "$tmp/names.txt" --frames 60 > "$tmp/out.jsonl" 2> "$tmp/err" \
  || fail "unknown controls stopped the run"
if LC_ALL=C grep -q $'\033' "$tmp/err"; then fail "a raw escape reached stderr: $(cat -A "$tmp/err")"; fi
grep -qF "no control named 'ab\\x00cd'" "$tmp/err" || fail "NUL cut the name: $(cat -A "$tmp/err")"
grep -qF "no control named '\\xff\\xfe'" "$tmp/err" || fail "broken UTF-8 not shown: $(cat -A "$tmp/err")"
[ "$(wc -l < "$tmp/err")" -eq 3 ] || fail "one line per unknown control: $(cat -A "$tmp/err")"

# JSON stays valid whatever the store's keys hold.
python3 - "$tmp/keys.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("CREATE TABLE settings( key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL "
                 "CHECK(kind IN (0, 1)), ivalue INTEGER NOT NULL, fvalue REAL) WITHOUT ROWID;"
                 "PRAGMA user_version = 1;")
for key in (b"\xff\xfe", b"a\x00b", b"\x1b[2J", b"\xed\xa0\x80", b"\xc0\xaf", "Tốc độ".encode()):
    db.execute("INSERT INTO settings VALUES(CAST(? AS TEXT), 0, 1, NULL)", (key,))
db.commit()
PY
"$bin" run --store "$tmp/keys.db" --dump-store --frames 1 --trace > "$tmp/dump.jsonl" 2> "$tmp/err" \
  || fail "dump of a store with odd keys: $(cat "$tmp/err")"
python3 - "$tmp/dump.jsonl" "$tmp/out.jsonl" <<'PY' || fail "output is not valid JSON in UTF-8"
import json, sys
for path in sys.argv[1:]:
    for n, raw in enumerate(open(path, "rb").read().splitlines(), 1):
        line = raw.decode("utf-8")  # strict: a broken byte fails here
        json.loads(line)
store = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if '"store"' in l][0]["values"]
assert "Tốc độ" in store and "a\x00b" in store, store
PY

# Every file a command reads is a plain file of a size the game could have
# written: a folder, a FIFO or a device in its place is refused at once, naming
# the path and why, never read until memory runs out or waited on.
mkfifo "$tmp/fifo"
ln -s /dev/zero "$tmp/zero"
"$bin" run --frames 30 --wav "$tmp/a.wav" > /dev/null 2>&1 || fail "cannot make a WAV to measure"

for target in folder fifo zero; do
  path="$tmp/$target"
  case $target in
    folder) why="cannot read '$path': it is a folder" ;;
    fifo) why="cannot read '$path': it is a FIFO, not a plain file" ;;
    zero) why="cannot read '$path': it is a device, not a plain file" ;;
  esac
  expect_refused "$why" "$bin" replay "$path"
  expect_refused "$why" "$bin" run --ghost "$path" --frames 1
  expect_refused "$why" "$bin" shot --out "$tmp/a.png" --ghost "$path"
  expect_refused "$why" "$bin" run --inputs "$path"
  expect_refused "$why" "$bin" shot --out "$tmp/a.png" --inputs "$path"
  expect_refused "$why" "$bin" measure "$path"
  expect_refused "$why" "$bin" measure "$tmp/a.wav" --trace "$path"
done
[ -p "$tmp/fifo" ] && [ -L "$tmp/zero" ] || fail "a refused file was moved"

# Standard input has no kind to check, but a bound all the same.
out="$(timeout 20 "$bin" run --inputs - < /dev/zero 2> "$tmp/err")"; rc=$?
[ $rc -eq 2 ] || fail "run --inputs - < /dev/zero: exit $rc, want 2"
grep -qF "cannot read '-': it is larger than 16 MiB" "$tmp/err" || fail "stdin: $(head -c 300 "$tmp/err")"

# A store path that is no plain file is not opened (a FIFO would hang the
# start), not renamed (a device node would go), and the run goes on in memory.
for target in fifo zero; do
  out="$(timeout 20 "$bin" run --store "$tmp/$target" --frames 2 2> "$tmp/err")"; rc=$?
  [ $rc -eq 0 ] || fail "run --store $target: exit $rc ($(head -c 300 "$tmp/err"))"
  grep -qF "not a plain file" "$tmp/err" || fail "run --store $target: $(head -c 300 "$tmp/err")"
  grep -qF "nothing will be saved" "$tmp/err" || fail "run --store $target: $(head -c 300 "$tmp/err")"
done
[ -p "$tmp/fifo" ] && [ -L "$tmp/zero" ] && [ "$(readlink "$tmp/zero")" = /dev/zero ] \
  || fail "a store path that is no plain file was moved"
[ -z "$(ls "$tmp" | grep corrupt)" ] || fail "something was set aside: $(ls "$tmp")"

# The window's start: store, preferences and bests all FIFOs.
home="$tmp/home/dragbike/dragbike"
mkdir -p "$home/bests"
mkfifo "$home/settings.db" "$home/frontend.cfg" "$home/bests/bests.txt"
XDG_DATA_HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 30 "$bin" play --frames 5 > /dev/null 2> "$tmp/err"; rc=$?
[ $rc -eq 0 ] || fail "play with FIFOs for its files: exit $rc ($(head -c 400 "$tmp/err"))"
for f in settings.db frontend.cfg bests/bests.txt; do
  [ -p "$home/$f" ] || fail "play moved its FIFO $f"
done

[ $failures -eq 0 ] && echo ok
exit $((failures > 0))
