# Debian's hardening of the program, as two targets: `velmora_hardening`, the
# compile options that every unit is built with (one of the common settings,
# VelmoraCommon.cmake), and `velmora_hardened_program`, those and the link
# options, for the program.
# Both are empty unless VELMORA_HARDENING is ON: packaging/build-deb.sh turns
# it on for the package, scripts/test.sh for the program that the suite tests.
#
# The flags are Debian 13's for its own packages: dpkg-buildflags with
# hardening=+all (stack protector, _FORTIFY_SOURCE, format checks, full
# RELRO with immediate binding; PIE is the compiler's default), asked for the
# compiler's target, so that a cross build gets its own. Left out of them:
# -g and -O2, since the build type keeps its own optimisation (and with it
# every result), and -ffile-prefix-map, since VelmoraReproducible.cmake maps
# the paths. Debian 13's dpkg also adds -fstack-clash-protection on amd64
# and arm64, and -fcf-protection on amd64 or -mbranch-protection=standard on
# arm64; Debian 12's does not know them yet, so they are added here where it
# leaves them out.
#
# glibc's start files (Scrt1.o, crti.o, crtn.o, on Debian 12 as on 13) carry
# no x86 IBT and SHSTK property, so the linker would drop the marks that all
# of the program's own code and GCC's start files have: on amd64 the link
# marks the program (-z ibt -z shstk), as hardening-check wants. The start
# files' plain calls and returns suit a shadow stack; their _init and _fini
# lack endbr64, which only IBT would need, and Linux enforces IBT for no
# program. (On arm64 no mark is forced: there the loader enforces BTI.) The
# mark is forced only because every other object of the program carries it:
# the packaging test tests/packaging/check-objects.py reads each one's.
option(VELMORA_HARDENING "Build the program with Debian's hardening flags (dpkg-buildflags)" OFF)
add_library(velmora_hardening INTERFACE)
add_library(velmora_hardened_program INTERFACE)
target_link_libraries(velmora_hardened_program INTERFACE velmora_hardening)
if(NOT VELMORA_HARDENING)
  return()
endif()

find_program(VELMORA_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                OUTPUT_VARIABLE velmora_target_type OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-architecture -t ${velmora_target_type} -qDEB_HOST_ARCH
                OUTPUT_VARIABLE velmora_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)

# Nothing of the caller's environment or settings (DEB_BUILD_OPTIONS, a
# DEB_CXXFLAGS_APPEND, ~/.config/dpkg/buildflags.conf) reaches the flags.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND env -i PATH=$ENV{PATH} HOME=/nonexistent
                          XDG_CONFIG_HOME=/nonexistent DEB_HOST_ARCH=${velmora_deb_arch}
                          DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${VELMORA_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-g$|^-O|^-f(file|debug)-prefix-map=")
  set(velmora_${kind} ${flags})
endforeach()

set(velmora_debian13_flags)
if(velmora_deb_arch STREQUAL "amd64")
  set(velmora_debian13_flags -fstack-clash-protection -fcf-protection)
  list(APPEND velmora_LDFLAGS -Wl,-z,ibt -Wl,-z,shstk)
elseif(velmora_deb_arch STREQUAL "arm64")
  set(velmora_debian13_flags -fstack-clash-protection -mbranch-protection=standard)
endif()
foreach(flag IN LISTS velmora_debian13_flags)
  if(NOT flag IN_LIST velmora_CXXFLAGS)
    list(APPEND velmora_CXXFLAGS ${flag})
  endif()
endforeach()
set(VELMORA_HARDENING_COMPILE_FLAGS ${velmora_CPPFLAGS} ${velmora_CXXFLAGS})
string(JOIN " " velmora_compile_shown ${VELMORA_HARDENING_COMPILE_FLAGS})
string(JOIN " " velmora_link_shown ${velmora_LDFLAGS})
message(STATUS "Hardening for ${velmora_deb_arch}: ${velmora_compile_shown}; linking with ${velmora_link_shown}")

target_compile_options(velmora_hardening INTERFACE
                       "$<$<COMPILE_LANGUAGE:CXX>:${VELMORA_HARDENING_COMPILE_FLAGS}>")
# Each unit's compile command, which the packaging test of the program's
# objects reads (tests/packaging/check-objects.py).
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
target_link_options(velmora_hardened_program INTERFACE ${velmora_LDFLAGS})
