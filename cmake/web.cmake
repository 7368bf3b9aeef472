# The web page's build (wasm32-wasi, see wasm32-wasi.cmake): the program
# from the same sources as the native one, without the terminal, the
# window and libpng, on the page's presenter; made resumable by binaryen's
# asyncify and put into one static folder, site/, with the page around it.
# Included by CMakeLists.txt in place of the native build.

find_program(KURVEX_WASM_OPT wasm-opt REQUIRED)
# The font converter runs on the build machine.
find_program(KURVEX_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
include(${CMAKE_SOURCE_DIR}/cmake/fonts.cmake)
add_custom_command(
  OUTPUT ${GEN_DIR}/psf_to_table
  COMMAND ${KURVEX_HOST_CXX} -std=c++20 -O1 -o ${GEN_DIR}/psf_to_table ${CMAKE_SOURCE_DIR}/tools/psf_to_table.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/psf_to_table.cpp
  COMMENT "Building the font converter for the build machine"
  VERBATIM)
kx_font_tables(${GEN_DIR}/psf_to_table)

# The driver warns that the triple is now called wasm32-wasip1, but
# Debian's wasm libraries are found under the old name.
add_compile_options(-Wno-deprecated)
add_link_options(-Wno-deprecated)

add_library(kx_state INTERFACE)
target_include_directories(kx_state INTERFACE ${CMAKE_SOURCE_DIR}/src)
function(kx_subsystem name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(kx_${name} STATIC ${A_SOURCES})
  target_link_libraries(kx_${name} PUBLIC kx_state ${A_DEPS})
endfunction()
foreach(sub IN ITEMS platform numtext compiler evaluator plotdevice console plotting control presenters/pixels presenters/web)
  file(GLOB ${sub}_SRC CONFIGURE_DEPENDS src/${sub}/*.cpp)
endforeach()
# The PNG's image data is compressed by the encoder's own coder, as there is
# no zlib; the entry points and the window's loader are the native program's.
list(FILTER platform_SRC EXCLUDE REGEX "/png_data_zlib\\.cpp$")
list(FILTER control_SRC EXCLUDE REGEX "/(main|presenter_modules|web_main)\\.cpp$")

kx_subsystem(platform SOURCES ${platform_SRC} ${GEN_DIR}/font_8x8.cpp)
target_compile_definitions(kx_platform PRIVATE KURVEX_NO_ZLIB)
kx_subsystem(numtext SOURCES ${numtext_SRC})
kx_subsystem(compiler SOURCES ${compiler_SRC})
kx_subsystem(evaluator SOURCES ${evaluator_SRC} DEPS kx_compiler)
target_compile_options(kx_evaluator PRIVATE -fno-math-errno)
kx_subsystem(plotdevice SOURCES ${plotdevice_SRC} DEPS kx_platform)
kx_subsystem(console SOURCES ${console_SRC} DEPS kx_platform)
kx_subsystem(plotting SOURCES ${plotting_SRC} DEPS kx_evaluator kx_numtext kx_plotdevice)
kx_subsystem(control SOURCES ${control_SRC} DEPS kx_console kx_compiler kx_evaluator kx_numtext kx_plotting kx_plotdevice kx_platform)
configure_file(src/control/kurvex_build.h.in ${GEN_DIR}/kurvex_build.h @ONLY)
target_include_directories(kx_control PRIVATE ${GEN_DIR})
kx_subsystem(pixels SOURCES ${presenters/pixels_SRC} ${GEN_DIR}/font_8x16.cpp DEPS kx_platform)
kx_subsystem(web SOURCES ${presenters/web_SRC} DEPS kx_pixels kx_platform)

# A reactor: the page calls its exports, and static destructors run only
# at the exit. The interactive loop's records need more than wasm's
# default 64 KB of stack. The functions keep their names (-g) for the
# asyncify pass, which strips them afterwards; clang's own run of wasm-opt
# after the link, which would drop them, is left out.
set(KX_WASM_LINK -mexec-model=reactor -Wl,-z,stack-size=1048576 -g --no-wasm-opt)
add_executable(kurvex-raw src/control/web_main.cpp)
target_link_libraries(kurvex-raw PRIVATE kx_control kx_web)
target_link_options(kurvex-raw PRIVATE ${KX_WASM_LINK})

# Only the key wait suspends the program (asyncify: the call stack unwound
# into memory, the browser's thread given back, the stack wound up again).
# Asyncify instruments every function that might be on the stack then,
# which without a list is every one that makes an indirect call (operator
# new among them, through its handler); the subsystems below never wait for
# a key, and the drawing's loops run at full speed without the checks.
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(KX_ASYNCIFY --asyncify --pass-arg=asyncify-imports@kurvex.wait_keys
    "--pass-arg=asyncify-removelist@compiler::*,evaluator::*,numtext::*,plotdevice::*,plotting::*")
add_custom_command(
  OUTPUT ${SITE_DIR}/kurvex.wasm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE_DIR}
  COMMAND ${KURVEX_WASM_OPT} $<TARGET_FILE:kurvex-raw> ${KX_ASYNCIFY} -O3 --strip-debug --strip-producers -o ${SITE_DIR}/kurvex.wasm
  DEPENDS kurvex-raw
  COMMENT "Making the key wait resumable (asyncify)"
  VERBATIM)
set(SITE_FILES index.html kurvex.js wasi_files.js)
set(site_outputs ${SITE_DIR}/kurvex.wasm)
foreach(f IN LISTS SITE_FILES)
  add_custom_command(OUTPUT ${SITE_DIR}/${f}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${SITE_DIR}/${f}
                     DEPENDS ${CMAKE_SOURCE_DIR}/web/${f}
                     VERBATIM)
  list(APPEND site_outputs ${SITE_DIR}/${f})
endforeach()
add_custom_target(site ALL DEPENDS ${site_outputs})

# --- The core's unit tests, compiled to wasm and run under node's WASI -------
# The same test sources as the native tree's, so the wasm build cannot drift
# from the native one; GoogleTest is built from Debian's sources without
# exceptions and threads. Left out: the tests that need a fork, libpng,
# pipes and signals, the C++ library's file system operations (which
# WASI's lacks), or another program (hp2xx).
set(KURVEX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
find_program(KURVEX_NODE NAMES node nodejs)
if(NOT EXISTS ${KURVEX_GTEST_SOURCE_DIR}/googletest/src/gtest-all.cc OR NOT KURVEX_NODE)
  message(STATUS "GoogleTest's sources or node not found: the wasm unit tests are not defined")
  return()
endif()
enable_testing()
set(G ${KURVEX_GTEST_SOURCE_DIR})
add_library(kx_wasm_gtest STATIC ${G}/googletest/src/gtest-all.cc ${G}/googlemock/src/gmock-all.cc
            ${G}/googletest/src/gtest_main.cc)
target_include_directories(kx_wasm_gtest PRIVATE ${G}/googletest ${G}/googlemock)
target_include_directories(kx_wasm_gtest SYSTEM PUBLIC ${G}/googletest/include ${G}/googlemock/include)
target_compile_definitions(kx_wasm_gtest PUBLIC GTEST_HAS_PTHREAD=0 GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0
                           _WASI_EMULATED_PROCESS_CLOCKS _WASI_EMULATED_GETPID)
target_compile_options(kx_wasm_gtest PRIVATE -w)
target_link_options(kx_wasm_gtest INTERFACE -lwasi-emulated-process-clocks -lwasi-emulated-getpid)
file(GLOB script_SRC CONFIGURE_DEPENDS src/presenters/script/*.cpp)
kx_subsystem(script SOURCES ${script_SRC} DEPS kx_platform)
add_library(kx_wasm_testkit STATIC tests/testkit/files.cpp tests/testkit/screen_text.cpp)
target_include_directories(kx_wasm_testkit PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kx_wasm_testkit PUBLIC kx_control kx_script kx_wasm_gtest)
# A test file is left out by what it uses: a fork or a wait for a child,
# libpng, a shell or hp2xx, the file system operations, or resource limits.
set(KX_WASM_TEST_NEEDS "sys/wait\\.h|fork\\(|png\\.h|hp2xx|RunShell|RunSession|std::filesystem::(recursive|copy)|rlimit")
foreach(sub IN ITEMS platform numtext compiler evaluator plotdevice console plotting control)
  file(GLOB tests CONFIGURE_DEPENDS tests/${sub}/*_test.cpp)
  foreach(t IN LISTS tests)
    file(STRINGS ${t} uses REGEX "${KX_WASM_TEST_NEEDS}")
    if(uses)
      list(REMOVE_ITEM tests ${t})
    endif()
  endforeach()
  add_executable(wasm_test_${sub} ${tests})
  target_compile_definitions(wasm_test_${sub} PRIVATE KURVEX_SOURCE_DIR="/")
  target_link_libraries(wasm_test_${sub} PRIVATE kx_wasm_testkit)
  target_link_options(wasm_test_${sub} PRIVATE -Wl,-z,stack-size=1048576)
  add_test(NAME wasm.${sub} COMMAND ${KURVEX_NODE} --no-warnings ${CMAKE_SOURCE_DIR}/tests/wasm/run_wasi.mjs
                                    $<TARGET_FILE:wasm_test_${sub}>)
endforeach()

# The drawing benchmark as a module of the page's kind (bench/web/bench.py).
add_executable(web-plot-bench-raw bench/web/plot_bench.cpp)
target_include_directories(web-plot-bench-raw PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(web-plot-bench-raw PRIVATE kx_wasm_testkit)
target_link_options(web-plot-bench-raw PRIVATE ${KX_WASM_LINK})
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/bench/web_plot_bench.wasm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bench
  COMMAND ${KURVEX_WASM_OPT} $<TARGET_FILE:web-plot-bench-raw> ${KX_ASYNCIFY} -O3 --strip-debug --strip-producers -o ${CMAKE_BINARY_DIR}/bench/web_plot_bench.wasm
  DEPENDS web-plot-bench-raw
  VERBATIM)
add_custom_target(web-plot-bench ALL DEPENDS ${CMAKE_BINARY_DIR}/bench/web_plot_bench.wasm)
