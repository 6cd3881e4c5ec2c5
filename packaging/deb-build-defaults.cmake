# The first configuration of a build directory that packaging/build-deb.sh
# makes for itself (cmake -C): only what the package holds, no tests and no
# benchmarks. An existing build keeps its own choice (the test command's
# build/, say), since a cache entry set here never replaces one.
set(VELMORA_BUILD_TESTS OFF CACHE BOOL "Build the tests")
set(VELMORA_BUILD_BENCHMARKS OFF CACHE BOOL "Build the benchmarks")
