# CMake toolchain file: builds the calculation as WebAssembly for the web
# edition, with Debian's clang 19 and lld 19 for the target wasm32-wasi and
# the target's C library (wasi-libc), libc++ and compiler runtime, the same
# packages on Debian 12 and 13.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DVELMORA_WEB=ON
#
# scripts/build-web.sh installs what it needs and builds the site.
# CMake 3.25 (Debian 12) has no WASI platform, so the system is a generic one.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Archives of WebAssembly objects need LLVM's archiver for their symbol index.
set(CMAKE_AR llvm-ar-19 CACHE FILEPATH "Archiver for WebAssembly objects")
set(CMAKE_RANLIB llvm-ranlib-19 CACHE FILEPATH "Index maker for WebAssembly archives")
