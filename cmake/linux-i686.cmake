# CMake toolchain file: cross-builds Velmora for 32-bit x86 Linux (Debian's
# i386) with g++-i686-linux-gnu against the multiarch i386 packages, and runs
# its programs under qemu-i386: a 64-bit kernel need not run 32-bit programs.
#
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake
#
# ci/80-cross.sh i386 installs what it needs, builds, tests and packages.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELMORA_CROSS_HOST i686-linux-gnu)
set(VELMORA_CROSS_MULTIARCH i386-linux-gnu)
set(VELMORA_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
