#!/usr/bin/env bash
# Builds what the browser build links, from Debian's source packages with
# Debian's emscripten: SDL2 (its own CMake, static, no threads), freetype
# (no zlib/bzip2/png/harfbuzz/brotli; the TrueType driver alone), SDL2_ttf
# (SDL_ttf.c alone) and the SQLite amalgamation (single-threaded, without the
# SQL the store never uses). All are built for size: the page's download is
# most of a phone's wait. Everything goes under build/web-deps; each library
# has a stamp holding its recipe, so a second run only checks them and a
# changed recipe builds that library again.
set -euo pipefail
source "$(dirname "$0")/web-env.sh"
prefix="$WEB_DEPS/prefix"
src="$WEB_DEPS/src"
jobs="${DRAGBIKE_JOBS:-$(nproc)}"
mkdir -p "$prefix/include" "$prefix/lib" "$src"

have_src() { compgen -G "$src/$1-[0-9]*/" >/dev/null; }
src_dir() { compgen -G "$src/$1-[0-9]*/" | head -1; }

fetch_sources() {
  have_src libsdl2 && have_src libsdl2-ttf && have_src freetype && have_src sqlite3 && return
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # The source entry mirrors the binary one, so sources match what is installed.
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local list=/etc/apt/sources.list.d/debian.sources
    echo "adding a deb-src entry beside $list"
    if [ -f "$list" ]; then
      sed 's/^Types: deb$/Types: deb-src/' "$list" |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/dragbike-deb-src.sources >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/dragbike-deb-src.list >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
  (cd "$src" && apt-get source -qq libsdl2-2.0-0 libsdl2-ttf-2.0-0 freetype sqlite3 2>&1 |
     grep -v 'unsandboxed\|^dpkg-source: info' || true)
  for p in libsdl2 libsdl2-ttf freetype sqlite3; do
    have_src "$p" || { echo "web-deps: no source of $p after apt-get source" >&2; exit 1; }
  done
}

# Built already with this recipe?
built() { [ "$(cat "$WEB_DEPS/$1.stamp" 2>/dev/null)" = "$2" ]; }

# A library with its own CMake, built under emcmake into the prefix.
cmake_lib() {
  local name="$1" source="$2" b="$WEB_DEPS/build-$1"
  shift 2
  built "$name" "$*" && return
  echo "web-deps: $name"
  rm -rf "$b"
  { emcmake cmake -S "$source" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    cmake --build "$b" -j"$jobs" && cmake --install "$b"; } >"$b.log" 2>&1 ||
    { tail -30 "$b.log"; exit 1; }
  echo "$*" > "$WEB_DEPS/$name.stamp"
}

build_sdl2() {
  cmake_lib sdl2 "$(src_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
}

build_freetype() {
  # The game's fonts are TrueType with their own hinting: one driver, the
  # sfnt tables and the smooth rasteriser; the other modules' code goes.
  mkdir -p "$WEB_DEPS/ftconfig"
  printf '%s\n' 'FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )' \
    'FT_USE_MODULE( FT_Module_Class, sfnt_module_class )' \
    'FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )' > "$WEB_DEPS/ftconfig/dragbike-ftmodule.h"
  cmake_lib freetype "$(src_dir freetype)" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    "-DCMAKE_C_FLAGS=-I$WEB_DEPS/ftconfig -DFT_CONFIG_MODULES_H=\\\"dragbike-ftmodule.h\\\""
}

build_sdl2_ttf() {
  built sdl2_ttf Oz && return
  echo "web-deps: SDL2_ttf"
  local d b="$WEB_DEPS/build-sdl2_ttf"
  d="$(src_dir libsdl2-ttf)"
  rm -rf "$b" && mkdir -p "$b"
  emcc -Oz -c "$d/SDL_ttf.c" -o "$b/SDL_ttf.o" -I"$prefix/include/SDL2" \
    -I"$prefix/include/freetype2"
  emar rcs "$prefix/lib/libSDL2_ttf.a" "$b/SDL_ttf.o"
  cp "$d/SDL_ttf.h" "$prefix/include/SDL2/"
  echo Oz > "$WEB_DEPS/sdl2_ttf.stamp"
}

# SQL the store does not use, left out of the parser as well as the code
# (the amalgamation is generated with the same options). Kept: CHECK
# constraints and integrity_check (the store's open), ALTER TABLE, VACUUM,
# common table expressions, upserts, foreign keys, WAL, the progress handler.
sqlite_omit="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE
  -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE
  -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_AUTHORIZATION
  -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_TRIGGER
  -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_VIRTUALTABLE -DSQLITE_OMIT_ANALYZE
  -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_INCRBLOB"
sqlite_omit="$(echo $sqlite_omit)"

build_sqlite() {
  built sqlite "Oz $sqlite_omit" && return
  echo "web-deps: SQLite"
  local b="$WEB_DEPS/build-sqlite"
  rm -rf "$b" && mkdir -p "$b"
  # The amalgamation is generated by the source tree's own make (needs tclsh).
  (cd "$b" && "$(src_dir sqlite3)/configure" --disable-tcl >configure.log 2>&1 &&
     make sqlite3.c OPTS="$sqlite_omit" >make.log 2>&1) || { tail -30 "$b"/*.log; exit 1; }
  # shellcheck disable=SC2086 # one option a word
  emcc -Oz -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_DEFAULT_MEMSTATUS=0 $sqlite_omit
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$prefix/include/"
  echo "Oz $sqlite_omit" > "$WEB_DEPS/sqlite.stamp"
}

fetch_sources
build_sdl2 &
build_freetype &
build_sqlite &
# One at a time, so a library that failed stops the build (set -e).
wait %1
wait %2
wait %3
build_sdl2_ttf
