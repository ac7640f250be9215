# Sourced by the web scripts: Debian's emscripten with a private config (the
# packaged one freezes its cache) and a writable cache that links to Debian's.
# Sets WEB_DEPS (build/web-deps) and exports EM_CONFIG and NODE_PATH.
WEB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WEB_DEPS="$WEB_ROOT/build/web-deps"
mkdir -p "$WEB_DEPS"
if [ ! -f "$WEB_DEPS/emcache/.linked" ]; then
  rm -rf "$WEB_DEPS/emcache"
  # A tree of links: libraries emscripten builds later land beside Debian's.
  cp -as /usr/share/emscripten/cache "$WEB_DEPS/emcache"
  rm -f "$WEB_DEPS/emcache/cache.lock"
  touch "$WEB_DEPS/emcache/.linked"
fi
if [ ! -f "$WEB_DEPS/emscripten.config" ]; then
  { sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' /usr/share/emscripten/.emscripten
    printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$WEB_DEPS/emcache"; } > "$WEB_DEPS/emscripten.config.tmp"
  mv "$WEB_DEPS/emscripten.config.tmp" "$WEB_DEPS/emscripten.config"
fi
export EM_CONFIG="$WEB_DEPS/emscripten.config"
# emscripten's JS tools need acorn, which Debian ships as a node module.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
