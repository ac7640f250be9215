#!/usr/bin/env bash
# With no command, or options only, dragbike runs its default command.
set -u
bin="$1"
fail() { echo "FAIL: $*"; exit 1; }
if ! "$bin" help | grep -q "^  play "; then
  echo "SKIPPED: built without the window front end"
  exit 0
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
store="$(mktemp -d)/settings.db"
"$bin" --frames 3 --store "$store" >/dev/null 2>&1 || fail "options alone did not start the game"
"$bin" --no-such-option >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option of the default command must exit 2"
"$bin" no-such-command >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown command must exit 2"
echo "default command: ok"
