# CMake toolchain file: cross-builds Velmora for 64-bit ARM Linux (Debian's
# arm64) with g++-aarch64-linux-gnu against the multiarch arm64 packages, and
# runs its programs under qemu-aarch64.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake
#
# ci/80-cross.sh arm64 installs what it needs, builds, tests and packages.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELMORA_CROSS_HOST aarch64-linux-gnu)
set(VELMORA_CROSS_MULTIARCH aarch64-linux-gnu)
set(VELMORA_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
