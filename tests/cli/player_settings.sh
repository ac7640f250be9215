#!/usr/bin/env bash
# The player's settings on the headless commands: --mph, --feet, --mirrored
# and --no-ghost reach the game (the result's "options"), the settings screen
# is reachable from a script on the pause screen, a value on a flag is refused,
# and a shot draws the mirrored race. Usage: player_settings.sh <dragbike> <srcdir>
set -uo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
options_of() { grep '"event":"result"' "$1" | grep -o '"options":{[^}]*}'; }

"$bin" run --frames 5 > "$tmp/plain.jsonl" || fail "a plain run failed"
[ "$(options_of "$tmp/plain.jsonl")" = '"options":{"mph":false,"feet":false,"mirrored":false,"ghost":true}' ] ||
  fail "defaults: $(options_of "$tmp/plain.jsonl")"
"$bin" run --frames 5 --mph --feet --mirrored --no-ghost > "$tmp/all.jsonl" || fail "a run with every flag failed"
[ "$(options_of "$tmp/all.jsonl")" = '"options":{"mph":true,"feet":true,"mirrored":true,"ghost":false}' ] ||
  fail "every flag: $(options_of "$tmp/all.jsonl")"

# The pause screen's settings, tapped by a script.
cat > "$tmp/pause.txt" <<'S'
0.5 tap pause
0.7 tap pause_settings
0.9 tap settings_mph
1.1 tap settings_left
1.3 tap settings_back
1.5 tap resume
S
"$bin" run --frames 300 --inputs "$tmp/pause.txt" > "$tmp/pause.jsonl" 2> "$tmp/pause.err" ||
  fail "the pause script failed: $(cat "$tmp/pause.err")"
[ -s "$tmp/pause.err" ] && fail "the pause script missed a control: $(cat "$tmp/pause.err")"
[ "$(options_of "$tmp/pause.jsonl")" = '"options":{"mph":true,"feet":false,"mirrored":true,"ghost":true}' ] ||
  fail "after the pause script: $(options_of "$tmp/pause.jsonl")"

"$bin" run --frames 5 --mph=1 > "$tmp/bad.jsonl" 2> "$tmp/bad.err"
rc=$?
[ $rc -eq 2 ] || fail "--mph=1 exited $rc, not 2"
grep -q -- "--mph takes no value" "$tmp/bad.err" || fail "--mph=1: $(cat "$tmp/bad.err")"
[ -s "$tmp/bad.jsonl" ] && fail "--mph=1 ran anyway"

# A mirrored race is drawn otherwise than a right-handed one.
if "$bin" --help | grep -q '^  shot '; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  : > "$tmp/none.txt"
  "$bin" shot --scene 2k --inputs "$tmp/none.txt" --at 0.3 --size 320x180 --out "$tmp/right.png" >/dev/null &&
    "$bin" shot --scene 2k --inputs "$tmp/none.txt" --at 0.3 --size 320x180 --mirrored --mph \
      --out "$tmp/left.png" >/dev/null || fail "shot with the settings failed"
  cmp -s "$tmp/right.png" "$tmp/left.png" && fail "--mirrored drew the same picture"
fi

[ $failures -eq 0 ] && echo "player settings: all good"
exit $((failures > 0))
