# The browser build (emcmake, from `make web`): the game as a WebAssembly page, nothing else.
# The libraries come prebuilt from scripts/setup-web-deps (CMAKE_PREFIX_PATH points at them); the
# header-only ones (CGAL with Boost, nlohmann-json) are the system's, seen through a folder of links
# so the rest of /usr/include stays out of the compiler's sight.


find_package(SDL2 REQUIRED CONFIG)
# SDL2_image reads PNGs with its own stb_image here, but its package file still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)

set(_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${_host_include})
foreach(_dir CGAL boost nlohmann)
  if(NOT IS_DIRECTORY /usr/include/${_dir})
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/setup-web-deps")
  endif()
  file(CREATE_LINK /usr/include/${_dir} ${_host_include}/${_dir} SYMBOLIC)
endforeach()

# libc++ 13 has its coroutines in <experimental/coroutine>, behind the TS flag (clang 14 warns that
# later versions drop it; this toolchain has nothing else). Clang's -Wall also
# warns where a class adds an overload beside a base's virtual of the same name (the world's
# update(step, iterations) beside the component's update()), as the native gcc build does not.
add_compile_options(-Wall -Wextra -Wno-overloaded-virtual -Wno-deprecated-experimental-coroutine -fexceptions
                    -fcoroutines-ts)
add_link_options(-fexceptions)

include(cmake/layers.cmake)
target_include_directories(slime_platform_base SYSTEM PUBLIC ${_host_include})
target_link_libraries(slime_platform_base PUBLIC box2d::box2d)
# The page finds its data at /data (the packed files); the engine tests under node read the tree.
target_compile_definitions(slime_platform_base PUBLIC SLIME_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(slime_platform PUBLIC SDL2::SDL2-static SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static)
# No GMP in the browser; wasm has no rounding modes to switch, so CGAL must not try.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/physics/triangulate.cpp PROPERTIES COMPILE_DEFINITIONS
  "CGAL_DISABLE_GMP=1;CGAL_NO_GMP=1;CGAL_ALWAYS_ROUND_TO_NEAREST=1")

add_executable(slime src/app/main.cpp)
slime_link_layers(slime app)
set_target_properties(slime PROPERTIES SUFFIX ".html" OUTPUT_NAME index RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)

# The fonts, cut down to the characters of the game's texts.
file(GLOB_RECURSE _text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.json ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.h)
set(_fonts ${CMAKE_BINARY_DIR}/fonts/chinese.ttf ${CMAKE_BINARY_DIR}/fonts/english.ttf ${CMAKE_BINARY_DIR}/fonts/english-bold.ttf)
add_custom_command(OUTPUT ${_fonts}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py --out-dir ${CMAKE_BINARY_DIR}/fonts
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py ${_text_sources} VERBATIM)
add_custom_target(web_fonts DEPENDS ${_fonts})

# The data the page downloads: data/ as it is, plus the font.
# (SHELL: keeps the repeated flag, which the option list would otherwise fold into one.)
set(_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data" "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/data/fonts")
target_link_options(slime PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  # SDL's sound calls these library functions without asking for them (a file: the names hold a '$').
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_functions.json
  -lidbfs.js
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
  ${_preload})
add_dependencies(slime web_fonts)
set_property(TARGET slime APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/pre.js ${_fonts})
# The data is packed at link time: a changed data file must relink.
file(GLOB_RECURSE _data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET slime APPEND PROPERTY LINK_DEPENDS ${_data_files})

# The unit tests that need no device (the soft-body engine's and the runtime base's float text),
# built for WebAssembly and run under node by `make web-test`: the engine the page runs is the one
# the tests check. The game's other tests need a process, a window or a file-size limit of their own
# here and there, which node does not give; they stay native. Not part of the page (`all`).
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(GLOB_RECURSE _engine_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/physics/*.cpp)
add_executable(slime_wasm_tests EXCLUDE_FROM_ALL ${_engine_tests} ${CMAKE_SOURCE_DIR}/tests/platform/core/portable_test.cpp
               ${CMAKE_SOURCE_DIR}/tests/test_environment.cpp)
slime_link_layers(slime_wasm_tests physics)
target_include_directories(slime_wasm_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(slime_wasm_tests PRIVATE gtest gmock gtest_main)
target_compile_definitions(slime_wasm_tests PRIVATE SLIME_TEST_DATA_DIR="${CMAKE_BINARY_DIR}/test-data")
# Node's own file system in place of the in-memory one, so the tests can write their data folder.
target_link_options(slime_wasm_tests PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set_target_properties(slime_wasm_tests PROPERTIES SUFFIX ".js")
