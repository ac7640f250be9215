#!/usr/bin/env bash
# The browser build must race exactly as the desktop build (a server checks
# recordings from both): every race of tests/cross_build/races.txt is run by
# this build's dragbike and by the browser build's (wasm, under node), the two
# recordings and traces must be the same bytes, and the recording must replay
# to the same bytes in both, sound-mixer writes included.
# Usage: scripts/cross-build-test.sh [NATIVE_DRAGBIKE]  (default build/test/dragbike)
set -euo pipefail
cd "$(dirname "$0")/.."
native="$(realpath "${1:-build/test/dragbike}")"
source scripts/web-env.sh
# The browser build's configuration (./test has just made it).
[ -f build/web-cmake/build.ninja ] || scripts/web-build.sh >/dev/null
cmake --build build/web-cmake -j"${DRAGBIKE_JOBS:-$(nproc)}" --target dragbike_node >/dev/null
wasm="$PWD/build/web-cmake/node/dragbike-node.js"

# Nothing whose result depends on the maths library may decide a race: the
# race and the bike records use basic arithmetic and sqrt alone.
fns='(sin|cos|tan|asin|acos|atan2?|sinh|cosh|tanh|exp2?|expm1|log(2|10|1p)?|pow|cbrt|hypot|erfc?|tgamma|lgamma)'
if grep -nE "(std)?::${fns}f?\\(|\\b${fns}f\\(" \
     src/race/*.cpp src/race/*.h src/data/*.cpp src/data/*.h; then
  echo "cross-build: the race calls a maths-library function above; its result differs between builds" >&2
  exit 1
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
races=0
while read -r name args; do
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  args="$(sed -E "s|@([A-Za-z0-9-]+)|$out/\\1.native.rec|g" <<<"$args")"
  for build in native wasm; do
    if [ "$build" = native ]; then run=("$native"); else run=(node "$wasm"); fi
    # shellcheck disable=SC2086  # the options are words
    "${run[@]}" run $args --trace --record "$out/$name.$build.rec" > "$out/$name.$build.run" \
      2> "$out/$name.$build.err" || { echo "cross-build: $name: the $build run failed:" >&2;
                                      cat "$out/$name.$build.err" >&2; exit 1; }
    "${run[@]}" replay "$out/$name.native.rec" --trace-all > "$out/$name.$build.replay" \
      2>> "$out/$name.$build.err" || { echo "cross-build: $name: the $build replay failed:" >&2;
                                        cat "$out/$name.$build.err" >&2; exit 1; }
  done
  for what in rec run replay; do
    if ! cmp -s "$out/$name.native.$what" "$out/$name.wasm.$what"; then
      echo "cross-build: $name: the $what differs between the native and the wasm build:" >&2
      diff <(tr , '\n' < "$out/$name.native.$what") <(tr , '\n' < "$out/$name.wasm.$what") | head -20 >&2
      exit 1
    fi
  done
  grep -q '"event":"result"' "$out/$name.native.replay" || { echo "cross-build: $name: no result" >&2; exit 1; }
  races=$((races + 1))
done < tests/cross_build/races.txt
echo "cross-build: $races races recorded, traced and replayed alike by the native and the wasm build"
