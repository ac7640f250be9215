#!/usr/bin/env bash
# Builds the browser version into build/web/: the game (dragbike.js, .wasm,
# .data with the fonts), our page, service worker, manifest and icons.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-deps.sh
source scripts/web-env.sh
out="$PWD/build/web"
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDRAGBIKE_TESTS=OFF -DDRAGBIKE_BENCH=OFF -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" >/dev/null
cmake --build build/web-cmake -j"${DRAGBIKE_JOBS:-$(nproc)}"

# The page and its files beside the game; the worker's cache name follows
# the contents, so a new build replaces an installed copy.
web=src/platform/web
cp "$web/index.html" "$web/page.js" "$web/manifest.webmanifest" "$out/"
node "$web/make_icons.js" "$out"
version="$(cd "$out" && cat index.html page.js dragbike.js dragbike.wasm dragbike.data manifest.webmanifest |
  sha256sum | cut -c1-16)"
sed "s/@VERSION@/$version/" "$web/sw.js" > "$out/sw.js"
echo "web build: $out (version $version)"
