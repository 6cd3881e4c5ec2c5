# Sourced by the scripts whose builds CI repeats on the same tree (the test
# command, the software-extended, sanitizer and cross stages): the build
# directories they configure compile through ccache, its objects in the
# caller's ~/.cache/velmora/ccache. CMake takes the launcher from the
# environment at a directory's first configure and keeps it, with these
# settings, for every later build there, by hand too. ccache hashes the
# paths under the source tree relative to the build directory (base_dir), so
# that a clone at another path finds this one's objects; the build's prefix
# maps (VelmoraReproducible.cmake) keep either path out of them. The release
# never uses it: scripts/release.sh runs in an environment of its own.
CMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_DIR=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}/ccache"
CMAKE_CXX_COMPILER_LAUNCHER+=";CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd);ccache"
export CMAKE_CXX_COMPILER_LAUNCHER
