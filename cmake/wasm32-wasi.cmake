# Cross-compiling KURVEX to WebAssembly (wasm32-wasi) with Debian's clang-22,
# its wasm libc++ and wasi-libc:
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(KURVEX_WASM_TRIPLE wasm32-wasi)

find_program(KURVEX_WASM_CXX NAMES clang++-22 clang++ REQUIRED)
set(CMAKE_CXX_COMPILER ${KURVEX_WASM_CXX})
set(CMAKE_CXX_COMPILER_TARGET ${KURVEX_WASM_TRIPLE})
# The program uses no exceptions; the PC's signal calls (SIGPIPE, SIGXFSZ
# ignored) come from wasi-libc's emulation.
# The column machine's loops become wasm's 128-bit vector code, as they
# become vector code natively (every current browser runs it).
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -D_WASI_EMULATED_SIGNAL -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -lwasi-emulated-signal")
# Debian's clang looks in the host's /usr/include after the wasm headers;
# a header missing for wasm must fail as missing, not come from glibc. So
# the search list is given whole: libc++, clang's own headers, wasi-libc.
execute_process(COMMAND ${KURVEX_WASM_CXX} -print-resource-dir OUTPUT_VARIABLE KURVEX_WASM_RESOURCE_DIR
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(APPEND CMAKE_CXX_FLAGS_INIT " -nostdinc -isystem /usr/include/${KURVEX_WASM_TRIPLE}/c++/v1"
       " -isystem ${KURVEX_WASM_RESOURCE_DIR}/include -isystem /usr/include/${KURVEX_WASM_TRIPLE}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
