#!/usr/bin/env bash
# A recorded race rides along as the ghost without changing the race: the
# run prints the very same bytes with and without it. A recording that cannot
# be a ghost is refused before anything runs. Usage: ghost.sh <dragbike> <srcdir>
set -euo pipefail
bin="$1"
src="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$bin" run --inputs "$src/scripts/inputs/race_win.txt" --record "$tmp/best.replay" > /dev/null
cp "$tmp/best.replay" "$tmp/best-near.replay"
"$bin" run --distance far --inputs "$src/scripts/inputs/race_win.txt" --record "$tmp/best-far.replay" \
  > /dev/null
for d in near far; do
  args=(--distance "$d" --seed 5 --inputs "$src/scripts/inputs/race_lose.txt" --trace-all)
  "$bin" run "${args[@]}" > "$tmp/plain.jsonl" 2> "$tmp/plain.err"
  "$bin" run "${args[@]}" --ghost "$tmp/best-$d.replay" > "$tmp/ghost.jsonl" 2> "$tmp/ghost.err"
  cmp "$tmp/plain.jsonl" "$tmp/ghost.jsonl" || fail "$d: the ghost changed the race's output"
  cmp "$tmp/plain.err" "$tmp/ghost.err" || fail "$d: the ghost said something: $(cat "$tmp/ghost.err")"
  grep -q '"event":"result".*"decided":true' "$tmp/ghost.jsonl" || fail "$d: no result"
  [ "$(wc -l < "$tmp/ghost.jsonl")" -gt 1000 ] || fail "$d: the trace is too short to tell"
done
# A near run's ghost is not ridden on the far strip: it would stop at the near line.
"$bin" run --distance far --frames 10 --ghost "$tmp/best-near.replay" > /dev/null 2> "$tmp/misfit.err"
grep -q "not ridden (the recording is of the near strip" "$tmp/misfit.err" ||
  fail "a near ghost on the far strip: '$(cat "$tmp/misfit.err")'"

expect_refused() {  # expect_refused "<message fragment>" file
  local out rc
  out="$("$bin" run --ghost "$2" --frames 10 2> "$tmp/err")" && rc=0 || rc=$?
  [ "$rc" = 2 ] || fail "exit $rc for $2, want 2"
  [ -z "$out" ] || fail "ran for a refused ghost: $out"
  grep -qF -- "--ghost" "$tmp/err" || fail "message '$(cat "$tmp/err")' does not name --ghost"
  grep -qF "$1" "$tmp/err" || fail "message '$(cat "$tmp/err")' lacks '$1'"
}
expect_refused "cannot read" "$tmp/missing.replay"
sed 's/^scene 2k$/scene MenuGame/' "$tmp/best.replay" > "$tmp/menu.replay"
expect_refused "checksum" "$tmp/menu.replay"
"$bin" run --scene MenuGame --frames 30 --record "$tmp/menu.replay" > /dev/null
expect_refused "not of a race" "$tmp/menu.replay"
"$bin" run --inputs "$src/scripts/inputs/race_win.txt" --frames 400 --record "$tmp/short.replay" > /dev/null
expect_refused "never reaches the finish" "$tmp/short.replay"

# Drawn: the same frame with the ghost in it is another picture.
if "$bin" --help | grep -q '^  shot '; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  cat > "$tmp/late.txt" <<'S'
0.2 press clutch
0.4 press throttle
3.3 release throttle
4.22 release clutch
5.06 tap shift
S
  "$bin" shot --scene 2k --inputs "$tmp/late.txt" --at 5 --size 320x180 --out "$tmp/plain.png" > /dev/null
  "$bin" shot --scene 2k --inputs "$tmp/late.txt" --at 5 --size 320x180 --ghost "$tmp/best.replay" \
    --out "$tmp/ghost.png" > /dev/null
  ! cmp -s "$tmp/plain.png" "$tmp/ghost.png" || fail "the shot with a ghost shows no ghost"
  # The setting off: no ghost drawn, and a word that it was not ridden.
  "$bin" shot --scene 2k --inputs "$tmp/late.txt" --at 5 --size 320x180 --ghost "$tmp/best.replay" \
    --no-ghost --out "$tmp/off.png" > /dev/null 2> "$tmp/off.err"
  cmp -s "$tmp/plain.png" "$tmp/off.png" || fail "the ghost was drawn with the setting off"
  grep -q "not ridden" "$tmp/off.err" || fail "no word that the ghost was off: $(cat "$tmp/off.err")"
fi
echo "ghost: ok"
