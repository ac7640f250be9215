#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, skipping those present.
set -euo pipefail
packages=(build-essential cmake pkg-config libsqlite3-dev libsdl2-dev libsdl2-ttf-dev libpng-dev
          fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev python3
          # static checks and fuzzing: clang-tidy, clang's libFuzzer
          clang clang-tidy libclang-rt-14-dev
          # the browser build and its test: ./play web, scripts/web-*.sh
          emscripten nodejs ninja-build dpkg-dev tcl chromium
          # the second engine of the browser test, on a virtual display for its WebGL
          firefox-esr xvfb
          # the browser build's fonts cut to the glyphs the game draws: scripts/web-fonts.py
          fonttools
          # the boards' server (dragbike serve): HTTP, JSON, names, hashes, both
          # databases, and the load benchmark's client
          libboost-dev nlohmann-json3-dev libicu-dev libssl-dev libpq-dev postgresql wrk
          # the game's side of the boards on the desktop: HTTP through libcurl
          libcurl4-openssl-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
