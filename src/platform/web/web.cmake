# The browser build (under emcmake): SDL2, SDL2_ttf, freetype and SQLite come
# from the prefix scripts/web-deps.sh fills, under the target names the
# desktop build gets from pkg-config and FindSQLite3.
set(DRAGBIKE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "prefix of the libraries built by scripts/web-deps.sh")
set(_p "${DRAGBIKE_WEB_DEPS}")
foreach(lib libsqlite3.a libSDL2.a libSDL2_ttf.a libfreetype.a)
  if(NOT EXISTS "${_p}/lib/${lib}")
    message(FATAL_ERROR "${_p}/lib/${lib} is missing: run scripts/web-deps.sh first")
  endif()
endforeach()

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libsqlite3.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libSDL2.a")
add_library(PkgConfig::SDL2TTF INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2TTF PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libSDL2_ttf.a;${_p}/lib/libfreetype.a")
# Clang 14 warns that the coroutines of engine/std_compat.h's fallback go
# away in LLVM 15; this toolchain has no other kind.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Our code at -O2, compiled and linked: at -Oz (2.4x) or linked at -Oz
# (1.9x) a race frame cost that much more for 6 KB less brotli. The
# libraries are built for size (scripts/web-deps.sh); the link drops what
# nothing calls.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
# The fonts cut to the game's glyphs by scripts/web-fonts.py.
set(DRAGBIKE_WEB_FONTS "${CMAKE_SOURCE_DIR}/build/web-fonts" CACHE PATH
    "the cut fonts scripts/web-fonts.py writes")

set(SDL2_FOUND ON)
set(SDL2TTF_FOUND ON)

# The page's game: the window front end with the browser calling its frame.
function(dragbike_web_target)
  set(web ${CMAKE_SOURCE_DIR}/src/platform/web)
  add_executable(dragbike_web ${web}/main.cpp ${web}/web_audio.cpp ${web}/fetch_transport.cpp)
  set_target_properties(dragbike_web PROPERTIES OUTPUT_NAME dragbike SUFFIX ".js")
  target_compile_options(dragbike_web PRIVATE ${DRAGBIKE_WARNINGS})
  target_link_libraries(dragbike_web PRIVATE dragsdl)

  set(fonts ${DRAGBIKE_WEB_FONTS})
  foreach(f DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${fonts}/${f}")
      message(FATAL_ERROR "${fonts}/${f} is missing: run scripts/web-fonts.py first")
    endif()
  endforeach()
  target_link_options(dragbike_web PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sEXPORTED_RUNTIME_METHODS=[ccall]
    # SDL's audio calls these JS helpers; the list is a file because of its '$'s.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library_funcs.json
    -lidbfs.js
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET dragbike_web APPEND PROPERTY LINK_DEPENDS ${web}/pre.js
               ${fonts}/DejaVuSans.ttf ${fonts}/DejaVuSans-Bold.ttf
               ${_p}/lib/libsqlite3.a ${_p}/lib/libSDL2.a ${_p}/lib/libSDL2_ttf.a ${_p}/lib/libfreetype.a)
endfunction()

# The headless commands (run, replay, bikes) under node, built only when asked
# for (scripts/cross-build-test.sh): the same race as the page's, to check
# that the browser and the desktop get the same results from a recording.
function(dragbike_node_target)
  # The headless driver and the commands that race; the windows, pictures,
  # the simulator and the server stay on the desktop.
  set(app)
  foreach(f main cmd_run cmd_replay cmd_bikes driver bot run_options presets result_json run_loop
            replay_run input_script numbers)
    list(APPEND app ${CMAKE_SOURCE_DIR}/src/app/${f}.cpp)
  endforeach()
  add_executable(dragbike_node EXCLUDE_FROM_ALL ${app})
  # Beside the build, not among the page's files.
  set_target_properties(dragbike_node PROPERTIES OUTPUT_NAME dragbike-node SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
  target_compile_options(dragbike_node PRIVATE ${DRAGBIKE_WARNINGS})
  dragbike_include_root(dragbike_node app)
  target_include_directories(dragbike_node PRIVATE ${DRAGBIKE_ROOT})
  target_link_libraries(dragbike_node PRIVATE dragcore dragsound)
  target_link_options(dragbike_node PRIVATE
    -sENVIRONMENT=node
    -sNODERAWFS=1
    -sEXIT_RUNTIME=1
    # node's own fetch cannot read a file path: compile the module at once.
    -sWASM_ASYNC_COMPILATION=0
    -sALLOW_MEMORY_GROWTH=1)
endfunction()
