#!/usr/bin/env bash
# Proves two builds behave alike: both write the corpus (make.sh), the files
# must match byte for byte, and the second build plays the first one's
# recordings back to the first one's traces.
# Usage: compare.sh <reference dragbike> <new dragbike> <source dir> [work dir]
set -euo pipefail
ref="$(realpath "$1")"
new="$(realpath "$2")"
src="$(realpath "$3")"
work="${4:-$(mktemp -d)}"
here="$(dirname "$(realpath "$0")")"
rm -rf "$work/ref" "$work/new"
"$here/make.sh" "$ref" "$src" "$work/ref"
"$here/make.sh" "$new" "$src" "$work/new"
fail=0
if ! diff -rq "$work/ref" "$work/new"; then
  fail=1
fi
for r in "$work"/ref/*.replay; do
  name=$(basename "$r")
  "$new" replay "$r" --trace-all > "$work/cross-$name.jsonl" 2>&1 || true
  cmp -s "$work/cross-$name.jsonl" "$work/ref/replay-all-$name.jsonl" ||
    { echo "differs: the new build's replay of the reference's $name"; fail=1; }
done
count=$(find "$work/ref" -type f | wc -l)
if [ "$fail" = 0 ]; then
  echo "corpus identical: $count files in $work"
else
  echo "corpus DIFFERS ($work)"
fi
exit "$fail"
