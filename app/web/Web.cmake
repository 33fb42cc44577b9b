# The browser build (emcmake; tools/web.sh sets it up): the same engine, game and tutorial
# sources as the native build, compiled to WebAssembly with a WebGL 2 canvas front end. The
# libraries come from tools/web_libs.sh (Debian's sources built for WebAssembly) and the
# header-only ones are copied from the system, which emscripten's own headers do not see.
#
#   DOCKYARD_WEB_LIBS    zlib, libpng and libsndfile built for WebAssembly (lib/, include/)
#   DOCKYARD_WEB_ASSETS  the assets folder preloaded into the page (tools/web.sh subsets its font)
#   DOCKYARD_WEB_TESTS   also build the engine's tests to run under node
#   DOCKYARD_WEB_OPT     the optimisation level (-O2; -Os and -Oz weigh 10% less over the wire
#                        and run the game's code about half as fast)

set(DOCKYARD_WEB_LIBS "${CMAKE_BINARY_DIR}/../libs" CACHE PATH "Libraries built for WebAssembly")
set(DOCKYARD_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "Assets preloaded into the page")
option(DOCKYARD_WEB_TESTS "Build the engine's tests for node" OFF)
set(DOCKYARD_WEB_OUTPUT "${CMAKE_BINARY_DIR}/.." CACHE PATH "Where the page is written")

foreach(lib z png16 sndfile)
  if(NOT EXISTS "${DOCKYARD_WEB_LIBS}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a for WebAssembly is missing in ${DOCKYARD_WEB_LIBS}/lib: "
                        "run tools/web_libs.sh (tools/web.sh does)")
  endif()
endforeach()

# Only the header-only libraries, so no other system header can slip into the build.
set(web_headers "${CMAKE_BINARY_DIR}/system-headers")
file(COPY /usr/include/nlohmann /usr/include/stb DESTINATION "${web_headers}")

# -fwasm-exceptions: WebAssembly's own exceptions, smaller and faster than emulating them in
# JavaScript. The C++ library here keeps coroutines in std::experimental (platform/core/Coroutine.h).
set(web_flags -fwasm-exceptions)
# -O2 rather than -O3: about as fast, smaller, and quicker to build. -Os or -Oz save about 60 KB
# of the .wasm's 600 over the wire (0.3 s on a slow phone link) but halve the game's speed
# (levels and scenes read up to five times slower), which the first scene's load gives back.
set(DOCKYARD_WEB_OPT "-O2" CACHE STRING "The page's optimisation level (compile and link)")
set(CMAKE_CXX_FLAGS_RELEASE "${DOCKYARD_WEB_OPT} -DNDEBUG")
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-deprecated-experimental-coroutine
                    ${web_flags})
add_link_options(${web_flags})

file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
  platform/*.cpp game/*.cpp tutorial/*.cpp app/session/*.cpp app/demo/*.cpp)
# No EGL in a page: the canvas is the only target.
list(FILTER web_sources EXCLUDE REGEX ".*/platform/render/(EglContext|OffscreenRenderer)\\.cpp$")
# Sources for native libraries the page does without (their callers have a fallback).
foreach(excluded ${DOCKYARD_WEB_EXCLUDE})
  list(FILTER web_sources EXCLUDE REGEX ".*/${excluded}$")
endforeach()
list(APPEND web_sources app/web/StbImplementation.cpp)

add_library(dockyard_web_core STATIC ${web_sources})
# Third-party code, compiled as it is.
set_source_files_properties(app/web/StbImplementation.cpp PROPERTIES COMPILE_OPTIONS -w)
target_include_directories(dockyard_web_core PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(dockyard_web_core SYSTEM PUBLIC "${web_headers}"
                           "${DOCKYARD_WEB_LIBS}/include")
target_link_libraries(dockyard_web_core PUBLIC "${DOCKYARD_WEB_LIBS}/lib/libpng16.a"
                      "${DOCKYARD_WEB_LIBS}/lib/libz.a" "${DOCKYARD_WEB_LIBS}/lib/libsndfile.a")
target_compile_definitions(dockyard_web_core PRIVATE DOCKYARD_ASSETS_DIR="/assets")

file(GLOB web_front_end CONFIGURE_DEPENDS app/web/*.cpp)
list(FILTER web_front_end EXCLUDE REGEX ".*/StbImplementation\\.cpp$")
add_executable(dockyard_web ${web_front_end})
target_link_libraries(dockyard_web PRIVATE dockyard_web_core)
set(page_js "${CMAKE_SOURCE_DIR}/app/web/page.js")
set_target_properties(dockyard_web PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY "${DOCKYARD_WEB_OUTPUT}")
set(shell "${CMAKE_SOURCE_DIR}/app/web/shell.html")
target_link_options(dockyard_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
  -lidbfs.js -sEXIT_RUNTIME=0 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=stringToUTF8
  --shell-file "${shell}" --pre-js "${page_js}" --preload-file "${DOCKYARD_WEB_ASSETS}@/assets")
set_property(TARGET dockyard_web APPEND PROPERTY LINK_DEPENDS "${shell};${page_js}")

# The installable app: after each link the page is named after its build, the manifest, icons
# (tools/make_icons.py) and offline worker go beside it, and each file gets .gz and .br copies.
find_program(DOCKYARD_NODE node REQUIRED)
file(GLOB web_app_files CONFIGURE_DEPENDS app/web/icons/* app/web/sw.js app/web/manifest.webmanifest
     app/web/pack.mjs)
set_property(TARGET dockyard_web APPEND PROPERTY LINK_DEPENDS "${web_app_files}")
add_custom_command(TARGET dockyard_web POST_BUILD
  COMMAND "${DOCKYARD_NODE}" "${CMAKE_SOURCE_DIR}/app/web/pack.mjs" "${DOCKYARD_WEB_OUTPUT}"
          "${CMAKE_SOURCE_DIR}/app/web"
  COMMENT "Packing the page: build name, app files, compressed copies" VERBATIM)

if(DOCKYARD_WEB_TESTS)
  # googletest from Debian's source package (libgtest-dev ships it), without threads.
  set(gtest_root /usr/src/googletest/googletest)
  add_library(web_gtest STATIC "${gtest_root}/src/gtest-all.cc" "${gtest_root}/src/gtest_main.cc")
  target_include_directories(web_gtest SYSTEM PUBLIC "${gtest_root}/include" PRIVATE "${gtest_root}")
  target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
  target_compile_options(web_gtest PRIVATE -Wno-error)

  file(GLOB_RECURSE engine_tests CONFIGURE_DEPENDS tests/platform/*.cpp)
  # Offscreen drawing goes through EGL, which a page does not have; the browser test draws.
  list(FILTER engine_tests EXCLUDE REGEX ".*/(OffscreenRenderTest|MediaRenderTest|SpriteSidecarTest)\\.cpp$")
  add_executable(dockyard_engine_tests ${engine_tests})
  target_include_directories(dockyard_engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(dockyard_engine_tests PRIVATE dockyard_web_core web_gtest)
  target_compile_definitions(dockyard_engine_tests PRIVATE DOCKYARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The tests' own code at -O1: it builds in half the time, and the engine under test keeps -O2.
  target_compile_options(dockyard_engine_tests PRIVATE -O1)
  target_compile_options(web_gtest PRIVATE -O1)
  # The host's files as they are (the tests read assets and write temporary folders), and the
  # .wasm inside the .js, which node 20's own fetch cannot load from a file.
  target_link_options(dockyard_engine_tests PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1
                      -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  set_target_properties(dockyard_engine_tests PROPERTIES SUFFIX ".js")
endif()
