#!/usr/bin/env bash
# Bad options, bad values and bad scripts: a clear message, exit status 2,
# and nothing runs. Usage: race_errors.sh <dragbike> <srcdir>
set -uo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
expect_error() {  # expect_error "<stderr fragment>" args...
  local want="$1"; shift
  local out err rc
  out="$("$@" 2> "$tmp/err")"; rc=$?
  err="$(cat "$tmp/err")"
  if [ $rc -ne 2 ]; then echo "FAIL (exit $rc, want 2): $*" >&2; failures=$((failures + 1)); fi
  if [[ "$err" != *"$want"* ]]; then
    echo "FAIL (message '$err' lacks '$want'): $*" >&2; failures=$((failures + 1))
  fi
  if [ -n "$out" ]; then echo "FAIL (printed output, nothing should run): $*" >&2; failures=$((failures + 1)); fi
}

expect_error "unknown option '--bogus'" "$bin" run --bogus
expect_error "--player" "$bin" run --player 0
expect_error "class 3 (TwoValve) has no bikes" "$bin" run --player 3:0
expect_error "bikes 0..19, not 20" "$bin" run --opponent 0:20
expect_error "bike class 4" "$bin" run --player 4:1
expect_error "--mode" "$bin" run --mode drag
expect_error "--distance" "$bin" run --distance 300
expect_error "--difficulty" "$bin" run --difficulty 4
expect_error "--tuning" "$bin" run --tuning 1.5
expect_error "--tuning" "$bin" run --tuning 0.5,0.5,0.5,0.5,0.5,0.5,0.5
expect_error "--tick" "$bin" run --tick 0
expect_error "--frames" "$bin" run --frames -3
expect_error "--bot" "$bin" run --bot 2
expect_error "--seed" "$bin" run --seed x
expect_error "needs a value" "$bin" run --inputs
expect_error "no scene named 'Nowhere'" "$bin" run --scene Nowhere
expect_error "cannot read" "$bin" run --inputs "$tmp/missing.txt"
# Commands without options refuse arguments too, rather than ignore them.
expect_error "unknown argument '--bogus'" "$bin" bikes --bogus
expect_error "'junk' is not a command" "$bin" help junk
expect_error "one command at a time" "$bin" help run replay
expect_error "takes no options" "$bin" verify-worker --bogus

# The help lists the player's commands, each summary starting in one column;
# serve's own worker process is not one of them.
help_cols="$("$bin" help | awk '/^  [a-z]/ { print index(substr($0, 3 + length($1)), $2) + 2 + length($1) }' | sort -u)"
if [ "$(printf '%s\n' "$help_cols" | wc -l)" != 1 ]; then
  echo "FAIL: the help's summaries start in columns ${help_cols//$'\n'/ }" >&2; failures=$((failures + 1))
fi
if "$bin" help | grep -q verify-worker; then
  echo "FAIL: the help lists verify-worker" >&2; failures=$((failures + 1))
fi

printf '0.2 press clutch\n\n# fine so far\n1.0 prss throttle\n' > "$tmp/verb.txt"
expect_error "line 4: unknown verb 'prss'" "$bin" run --inputs "$tmp/verb.txt"
printf 'soon press clutch\n' > "$tmp/time.txt"
expect_error "line 1:" "$bin" run --inputs "$tmp/time.txt"
printf '0.5 set\n' > "$tmp/set.txt"
expect_error "line 1: missing control" "$bin" run --inputs "$tmp/set.txt"
printf '0.5 set volume\n' > "$tmp/setv.txt"
expect_error "line 1: 'set' needs a value" "$bin" run --inputs "$tmp/setv.txt"
printf '0.5 press clutch now\n' > "$tmp/extra.txt"
expect_error "line 1: unexpected 'now'" "$bin" run --inputs - < "$tmp/extra.txt"

# A bad script must not touch a store file.
store="$tmp/game.db"
expect_error "line 4" "$bin" run --store "$store" --player 0:3 --inputs "$tmp/verb.txt"
[ ! -e "$store" ] || { echo "FAIL: a bad script created the store" >&2; failures=$((failures + 1)); }

# A control the scene lacks is reported and skipped; the run goes on.
out="$(printf '0.5 tap nosuchbutton\n' | "$bin" run --inputs - --frames 120 2> "$tmp/err")" \
  || { echo "FAIL: missing control stopped the run" >&2; failures=$((failures + 1)); }
grep -q "no control named 'nosuchbutton'" "$tmp/err" \
  || { echo "FAIL: missing control not reported" >&2; failures=$((failures + 1)); }
[[ "$out" == *'"event":"result"'* ]] || { echo "FAIL: no result after a missing control" >&2; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo ok
exit $((failures > 0))
