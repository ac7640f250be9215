#!/usr/bin/env bash
# Builds the browser version into build/web/: the game (dragbike.js, .wasm,
# .data with the fonts), the page (its script inside), the service worker,
# the manifest, icons and screenshots, and a .gz and a .br copy of each
# file that compresses.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web-deps.sh
source scripts/web-env.sh
out="$PWD/build/web"
# Only the glyphs the game draws go into the download.
/usr/bin/python3 scripts/web-fonts.py . build/web-fonts
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDRAGBIKE_TESTS=OFF -DDRAGBIKE_BENCH=OFF -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" >/dev/null
cmake --build build/web-cmake -j"${DRAGBIKE_JOBS:-$(nproc)}"

web=src/platform/web
rm -f "$out"/*.gz "$out"/*.br "$out/page.js"
cp "$web/manifest.webmanifest" "$out/"
# The install dialog's pictures of the game.
cp docs/shot_race_midrun.png "$out/screenshot-race.png"
cp docs/shot_menu.png "$out/screenshot-menu.png"
node "$web/make_icons.js" "$out"
version="$(node "$web/make_page.js" "$web" "$out")"
node scripts/web-compress.js "$out"
echo "web build: $out (version $version)"
