#!/usr/bin/env bash
# dragbike save export / import: a store goes out and comes back bit for bit;
# a damaged or hostile backup is refused with its line named and the store
# left byte for byte as it was; bad options and paths stop before the store
# is touched. Usage: save.sh <dragbike> <srcdir>
set -uo pipefail
bin="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
umask 022
# The default store must come from these, never from the machine's own.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg"

rows() { sqlite3 "$1" "SELECT key, kind, ivalue FROM settings ORDER BY key"; }
listing() { (cd "$tmp" && ls -la --time-style=+ s.db* | awk '{print $1, $5, $NF}'); }

# A real store, as races and the garage leave it.
"$bin" run --store "$tmp/s.db" --player 1:3 --opponent 2:5 --tuning 0.3,0.7,0.123456789 \
  --distance far --difficulty 2 --bot 0.8 > /dev/null || fail "run exited $?"

# Round trip: every row comes back with the same kind and bits, and exporting
# the restored store writes the same file again.
"$bin" save export "$tmp/a.txt" --store "$tmp/s.db" > "$tmp/out" 2> "$tmp/err" \
  || fail "export exited $?: $(cat "$tmp/err")"
grep -qE "^exported [0-9]+ values from '.*/s.db' to '.*/a.txt'$" "$tmp/out" \
  || fail "export said: $(cat "$tmp/out")"
[ -s "$tmp/err" ] && fail "export of a sound store warned: $(cat "$tmp/err")"
head -1 "$tmp/a.txt" | grep -qx "dragbike save 1" || fail "no version line: $(head -1 "$tmp/a.txt")"
grep -qx "float DragTool3 0.12345679" "$tmp/a.txt" || fail "a float not in its shortest exact form"
"$bin" save import "$tmp/a.txt" --store "$tmp/b.db" > "$tmp/out" 2> "$tmp/err" \
  || fail "import exited $?: $(cat "$tmp/err")"
grep -qE "^imported [0-9]+ values from '.*/a.txt' into '.*/b.db'$" "$tmp/out" \
  || fail "import said: $(cat "$tmp/out")"
[ "$(rows "$tmp/s.db")" = "$(rows "$tmp/b.db")" ] || fail "the imported store differs from the exported one"
[ "$(rows "$tmp/s.db" | wc -l)" -gt 30 ] || fail "too few rows to be a played store"
"$bin" save export "$tmp/b.txt" --store "$tmp/b.db" > /dev/null || fail "second export exited $?"
cmp -s "$tmp/a.txt" "$tmp/b.txt" || fail "export, import, export changed the file"
[ "$(stat -c %a "$tmp/a.txt")" = 600 ] || fail "backup mode $(stat -c %a "$tmp/a.txt"), want 600"
[ "$(stat -c %a "$tmp/b.db")" = 600 ] || fail "store mode $(stat -c %a "$tmp/b.db"), want 600"
# An existing file open to others is replaced by an owner-only one, nothing left beside it.
echo old > "$tmp/c.txt" && chmod 644 "$tmp/c.txt"
"$bin" save export "$tmp/c.txt" --store "$tmp/s.db" > /dev/null || fail "export over a file exited $?"
cmp -s "$tmp/a.txt" "$tmp/c.txt" || fail "export over an existing file wrote something else"
[ "$(stat -c %a "$tmp/c.txt")" = 600 ] || fail "replaced backup mode $(stat -c %a "$tmp/c.txt")"
ls "$tmp" | grep -q '\.part$' && fail "a .part file was left: $(ls "$tmp")"
[ -e "$tmp/s.db-wal" ] && fail "export left a journal beside a closed store"

# Values from a hand edit: the shortest forms, -0, the smallest float, range ends.
cat > "$tmp/edge.txt" <<'EOF'
dragbike save 1
# edited by hand
int   HePlayer	3
float DragTool1 -0
float DragTool2 1e-45
float DragTool3 1
float TocDoDeBa 399.99997
float DelayDeBa 0.1
int DuongChay 603
end 7
EOF
"$bin" save import "$tmp/edge.txt" --store "$tmp/e.db" > /dev/null || fail "edge import exited $?"
"$bin" save export "$tmp/edge-out.txt" --store "$tmp/e.db" > /dev/null || fail "edge export exited $?"
for line in "int HePlayer 3" "float DragTool1 -0" "float DragTool2 1e-45" "float DragTool3 1" \
            "float TocDoDeBa 399.99997" "float DelayDeBa 0.1" "int DuongChay 603" "end 7"; do
  grep -qxF "$line" "$tmp/edge-out.txt" || fail "edge value not kept: '$line'"
done
[ "$(sqlite3 "$tmp/e.db" "SELECT ivalue FROM settings WHERE key='DragTool1'")" = 2147483648 ] \
  || fail "-0 lost its sign bit"

# What the file's bounds allow is read: 40 KB of comment lines (200
# characters a line, 64 KiB a file are the limits, not a count of lines).
{ echo "dragbike save 1"; for n in $(seq 2000); do echo "# a comment line, number $n"; done
  echo "int HePlayer 2"; echo "end 1"; } > "$tmp/comments.txt"
[ "$(wc -c < "$tmp/comments.txt")" -gt 40000 ] || fail "the comment file is too small to tell"
"$bin" save import "$tmp/comments.txt" --store "$tmp/c.db" > /dev/null 2> "$tmp/err" \
  || fail "a file of comments within the limits: $(cat "$tmp/err")"

# A good import replaces the whole store: keys the backup lacks are gone.
cp "$tmp/s.db" "$tmp/r.db"
printf 'dragbike save 1\nint HePlayer 2\nend 1\n' > "$tmp/one.txt"
"$bin" save import "$tmp/one.txt" --store "$tmp/r.db" > /dev/null || fail "one-value import exited $?"
[ "$(rows "$tmp/r.db")" = "HePlayer|0|2" ] || fail "import kept old keys: $(rows "$tmp/r.db" | head -3)"

# Damaged files: refused, the line named, the store and its folder unchanged.
cat > "$tmp/good.txt" <<'EOF'
dragbike save 1
# four values
int HePlayer 1
int XeDangChon1 3
float DragTool1 0.25
float TocDoDeBa 59.5
end 4
EOF
"$bin" save import "$tmp/good.txt" --store "$tmp/scratch.db" > /dev/null || fail "the good fixture is refused"
before_rows="$(rows "$tmp/s.db")"
cp "$tmp/s.db" "$tmp/s.db.before"
before_list="$(listing)"
case_n=0
# damaged <message fragment> <file>
damaged() {
  local out rc
  case_n=$((case_n + 1))
  out="$("$bin" save import "$2" --store "$tmp/s.db" 2> "$tmp/err")" && rc=0 || rc=$?
  [ "$rc" = 2 ] || fail "case $case_n: exit $rc, want 2 ($(cat "$tmp/err"))"
  [ -z "$out" ] || fail "case $case_n: printed '$out'"
  grep -qF -- "$1" "$tmp/err" || fail "case $case_n: message '$(cat "$tmp/err")' lacks '$1'"
  grep -qF "the store was not touched" "$tmp/err" || fail "case $case_n: $(cat "$tmp/err")"
  [ "$(wc -l < "$tmp/err")" = 1 ] || fail "case $case_n: message is not one line"
  cmp -s "$tmp/s.db" "$tmp/s.db.before" || fail "case $case_n: the store file changed"
  [ "$(listing)" = "$before_list" ] || fail "case $case_n: files beside the store changed: $(listing)"
}
edit() { sed "$1" "$tmp/good.txt" > "$tmp/bad.txt"; echo "$tmp/bad.txt"; }
damaged "line 1: save format version 2; this game reads version 1" "$(edit '1s/1$/2/')"
damaged "line 1: not a dragbike save: it starts with '# four values'" "$(edit 1d)"
damaged "line 1: expected 'dragbike save 1', found 'dragbike save one'" "$(edit '1s/1$/one/')"
damaged "line 3: 'HePlayr' is not one of the game's keys" "$(edit 's/HePlayer/HePlayr/')"
damaged "line 5: DragTool1 holds a float, not an int" "$(edit 's/float DragTool1/int DragTool1/')"
damaged "line 3: HePlayer holds an int, not a float" "$(edit 's/int HePlayer 1/float HePlayer 1/')"
damaged "line 4: expected 'int KEY VALUE', 'float KEY VALUE' or 'end COUNT', found 'bool XeDangChon1 3'" \
  "$(edit 's/^int XeDangChon1/bool XeDangChon1/')"
damaged "line 3: HePlayer 4 is outside its range 0 .. 3" "$(edit 's/HePlayer 1/HePlayer 4/')"
damaged "line 3: HePlayer -1 is outside its range 0 .. 3" "$(edit 's/HePlayer 1/HePlayer -1/')"
damaged "line 4: XeDangChon1: '2.5' is not a whole number" "$(edit 's/XeDangChon1 3/XeDangChon1 2.5/')"
damaged "line 6: TocDoDeBa 400.1 is outside its range 0 .. 400" "$(edit 's/59.5/400.1/')"
damaged "line 6: TocDoDeBa 1e39 is outside its range 0 .. 400" "$(edit 's/59.5/1e39/')"
damaged "line 5: DragTool1: 'nan' is not a number" "$(edit 's/0.25/nan/')"
damaged "line 5: DragTool1: '-inf' is not a number" "$(edit 's/0.25/-inf/')"
damaged "line 5: DragTool1: '0x1p-2' is not a plain decimal number" "$(edit 's/0.25/0x1p-2/')"
damaged "line 5: DragTool1: '.25' is not a plain decimal number" "$(edit 's/0.25/.25/')"
# The version and the count as the writer spells them, a lower-case exponent,
# and no value a float would hold as 0.
damaged "line 1: expected 'dragbike save 1', found 'dragbike save 01'" "$(edit '1s/1$/01/')"
damaged "line 7: expected 'end COUNT', found 'end 04'" "$(edit 's/^end 4/end 04/')"
damaged "line 5: DragTool1: '2.5E-1' is not a plain decimal number" "$(edit 's/0.25/2.5E-1/')"
damaged "line 5: DragTool1 1e-50 is too small for a float: it would read as 0" "$(edit 's/0.25/1e-50/')"
damaged "line 4: expected 'int KEY VALUE', 'float KEY VALUE' or 'end COUNT', found 'int XeDangChon1 3 4'" \
  "$(edit 's/XeDangChon1 3/XeDangChon1 3 4/')"
damaged "line 4: HePlayer is given twice (first on line 3)" "$(edit '3p')"
damaged "line 6: the end line counts 4 values but the file holds 3 (lines lost?)" "$(edit 4d)"
damaged "line 8: text after the end line" "$(edit '$a int RaceLevel 1')"
# Cut off mid-line (no end line at all) and cut after a whole line.
head -c 60 "$tmp/good.txt" > "$tmp/cut.txt"
damaged "line 4: the file stops before its end line (cut off?)" "$tmp/cut.txt"
head -n 4 "$tmp/good.txt" > "$tmp/cut2.txt"
damaged "line 5: the file stops before its end line (cut off?)" "$tmp/cut2.txt"
: > "$tmp/empty.txt"
damaged "line 1: the file is empty, not a dragbike save" "$tmp/empty.txt"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' > "$tmp/garbage.txt"
damaged "line 1: holds the byte 0x89, which is not plain text" "$tmp/garbage.txt"
damaged "line 1: holds the byte 0x00, which is not plain text" "$tmp/b.db"  # a store by mistake
{ head -3 "$tmp/good.txt"; printf '# %0300d\n' 0; tail -4 "$tmp/good.txt"; } > "$tmp/longline.txt"
damaged "line 4: longer than 200 characters" "$tmp/longline.txt"
{ head -1 "$tmp/good.txt"; for i in $(seq 700); do printf '# %0100d\n' "$i"; done; } > "$tmp/huge.txt"
damaged "line 638: the file goes on past 64 KiB" "$tmp/huge.txt"
[ "$(rows "$tmp/s.db")" = "$before_rows" ] || fail "the store's rows changed"

# Bad options and paths: exit 2 and one line before any store is opened or made.
refused() {  # refused <fragment> args...
  local want="$1" out rc; shift
  out="$("$bin" save "$@" 2> "$tmp/err")" && rc=0 || rc=$?
  [ "$rc" = 2 ] || fail "exit $rc, want 2: save $*"
  grep -qF -- "$want" "$tmp/err" || fail "message '$(cat "$tmp/err")' lacks '$want': save $*"
  [ "$(wc -l < "$tmp/err")" = 1 ] || fail "message is not one line: save $*"
  [ -z "$out" ] || fail "printed '$out': save $*"
  [ -e "$tmp/new.db" ] && fail "a store was made: save $*"
  cmp -s "$tmp/s.db" "$tmp/s.db.before" || fail "the store changed: save $*"
}
mkdir -p "$tmp/folder"
refused "export or import?"
refused "unknown action 'restore'" restore "$tmp/good.txt"
refused "which file?" import --store "$tmp/new.db"
refused "unknown option '--force'" import "$tmp/good.txt" --store "$tmp/new.db" --force
refused "--store needs a path" import "$tmp/good.txt" --store
refused "--store needs a path" import "$tmp/good.txt" --store=
refused "--store given twice" import "$tmp/good.txt" --store "$tmp/new.db" --store "$tmp/new.db"
refused "one file at a time" import "$tmp/good.txt" "$tmp/a.txt" --store "$tmp/new.db"
refused "cannot read '$tmp/missing.txt': No such file or directory" import "$tmp/missing.txt" --store "$tmp/new.db"
refused "cannot read '$tmp/folder': it is a folder" import "$tmp/folder" --store "$tmp/new.db"
refused "cannot write '$tmp/nowhere/x.txt'" export "$tmp/nowhere/x.txt" --store "$tmp/s.db"
refused "cannot write '$tmp/folder'" export "$tmp/folder" --store "$tmp/s.db"
refused "is the store itself" export "$tmp/s.db" --store "$tmp/s.db"
# Its journals too: SQLite would take the backup for the store's newest changes.
ln -s s.db "$tmp/link.db"
refused "is the store's journal" export "$tmp/s.db-wal" --store "$tmp/s.db"
refused "is the store's journal" export "$tmp/s.db-journal" --store "$tmp/s.db"
refused "is the store's journal" export "$tmp/s.db-wal" --store "$tmp/link.db"
[ -e "$tmp/s.db-wal" ] || [ -e "$tmp/s.db-journal" ] && fail "an export wrote the store's journal"
refused "no store at '$tmp/new.db', nothing to back up" export "$tmp/x.txt" --store "$tmp/new.db"
refused "the store '$tmp/folder' is not a file" export "$tmp/x.txt" --store "$tmp/folder"
refused "the store '$tmp/folder' is not a file" import "$tmp/good.txt" --store "$tmp/folder"
[ -e "$tmp/x.txt" ] && fail "an export without a store wrote its file"
[ -e "$tmp/folder/x.txt.part" ] && fail "the write check left a file"

# Without --store: the windowed game's store in SDL's per-user folder.
"$bin" save import "$tmp/good.txt" > "$tmp/out" || fail "import to the default store exited $?"
grep -qF "into '$tmp/xdg/dragbike/dragbike/settings.db' (the windowed game's store)" "$tmp/out" \
  || fail "default store (XDG_DATA_HOME) not named: $(cat "$tmp/out")"
[ "$(stat -c %a "$tmp/xdg/dragbike")" = 700 ] || fail "made folder mode $(stat -c %a "$tmp/xdg/dragbike")"
env -u XDG_DATA_HOME "$bin" save export "$tmp/h.txt" 2> "$tmp/err"; rc=$?
[ "$rc" = 2 ] || fail "export of a missing default store: exit $rc"
grep -qF "no store at '$tmp/home/.local/share/dragbike/dragbike/settings.db' (the windowed game's store)" \
  "$tmp/err" || fail "default store (HOME) not named: $(cat "$tmp/err")"
env -u XDG_DATA_HOME -u HOME "$bin" save export "$tmp/h.txt" 2> "$tmp/err"; rc=$?
[ "$rc" = 2 ] && grep -qF "name one with --store" "$tmp/err" || fail "no HOME: exit $rc, $(cat "$tmp/err")"
"$bin" save export "$tmp/d.txt" > /dev/null || fail "export of the default store exited $?"
cmp -s <(grep -v '^#' "$tmp/good.txt" | sort) <(grep -v '^#' "$tmp/d.txt" | sort) \
  || fail "the default store did not keep the backup: $(cat "$tmp/d.txt")"

# A store holding what the game would not use as it is: written as the game reads it.
cp "$tmp/s.db" "$tmp/odd.db"
sqlite3 "$tmp/odd.db" "UPDATE settings SET ivalue = 9 WHERE key = 'HePlayer';
  UPDATE settings SET ivalue = 2143289344 WHERE key = 'DragTool1';
  INSERT INTO settings VALUES ('NotAKey', 0, 5, NULL);"
"$bin" save export "$tmp/odd.txt" --store "$tmp/odd.db" > /dev/null 2> "$tmp/err" || fail "odd export exited $?"
grep -qF "2 stored values the game does not use as they are were written as it reads them: DragTool1, HePlayer" \
  "$tmp/err" || fail "odd export did not say what it changed: $(cat "$tmp/err")"
grep -qF "1 stored keys that are not the game's were left out: NotAKey" "$tmp/err" \
  || fail "odd export did not name the foreign key: $(cat "$tmp/err")"
grep -qx "int HePlayer 3" "$tmp/odd.txt" || fail "an out-of-range value not written as read"
grep -q "DragTool1\|NotAKey" "$tmp/odd.txt" && fail "NaN or a foreign key written"
"$bin" save import "$tmp/odd.txt" --store "$tmp/odd2.db" > /dev/null || fail "the odd export cannot be imported"

# A store that cannot be written: refused, the file as it was. Root writes
# anything, so as root the import runs as an ordinary user.
mkdir "$tmp/ro" && cp "$tmp/s.db" "$tmp/good.txt" "$tmp/ro/" && chmod 644 "$tmp/ro/"* && chmod 555 "$tmp/ro"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 711 "$tmp"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# The binary may sit where that user cannot reach (a checkout in root's home).
if "${as_user[@]}" "$bin" help > /dev/null 2>&1; then
  "${as_user[@]}" "$bin" save import "$tmp/ro/good.txt" --store "$tmp/ro/s.db" > /dev/null 2> "$tmp/err"
  rc=$?
  [ "$rc" = 1 ] || fail "import into a store that cannot be written: exit $rc ($(cat "$tmp/err"))"
  grep -qF "cannot write the store '$tmp/ro/s.db'" "$tmp/err" && grep -qF "it keeps its old values" "$tmp/err" \
    || fail "unwritable store: $(cat "$tmp/err")"
  cmp -s "$tmp/ro/s.db" "$tmp/s.db" || fail "the store that cannot be written changed"
  [ "$(ls "$tmp/ro" | wc -l)" = 2 ] || fail "files appeared beside the unwritable store: $(ls "$tmp/ro")"
else
  echo "note: no binary an ordinary user can run here; the unwritable-store check is skipped"
fi
chmod 755 "$tmp/ro"

# A damaged store: set aside as at any start, and the backup goes into a fresh one.
echo "not a database" > "$tmp/broken.db"
"$bin" save import "$tmp/good.txt" --store "$tmp/broken.db" > /dev/null 2> "$tmp/err" \
  || fail "import over a damaged store exited $? ($(cat "$tmp/err"))"
grep -qF "moved it to" "$tmp/err" || fail "the damaged store was not set aside: $(cat "$tmp/err")"
[ "$(cat "$tmp"/broken.db.corrupt-*)" = "not a database" ] || fail "the damaged store was not kept"
[ "$(rows "$tmp/broken.db" | wc -l)" = 4 ] || fail "the backup is not in the fresh store"

[ "$failures" = 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "save: ok ($case_n damaged files refused)"
