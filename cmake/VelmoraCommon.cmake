# The settings that every unit of the project is built with, in one place:
# the target `velmora_common` holds the warnings (-Wall -Wextra), the
# reproducible paths (VelmoraReproducible.cmake) and the hardening's compile
# options (VelmoraHardening.cmake, empty unless VELMORA_HARDENING is ON, so a
# toolchain without Debian's hardening builds with the rest alone).
#
# No target names it: velmora_apply_common_settings(), called once at the end
# of the top-level CMakeLists.txt, links it into every library, object
# library and executable that the project's own directories define, so that
# a new unit cannot be left without it. Only the program itself links the
# hardening's link options too (`velmora_hardened_program`).
include(${CMAKE_CURRENT_LIST_DIR}/VelmoraReproducible.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VelmoraHardening.cmake)

add_library(velmora_common INTERFACE)
target_compile_options(velmora_common INTERFACE -Wall -Wextra)
target_link_libraries(velmora_common INTERFACE velmora_reproducible velmora_hardening)

# Links `velmora_common` into every target built in DIRECTORY and below it,
# skipping directories from outside the project's sources (such as
# GoogleTest's, which the Windows tests build).
function(velmora_apply_common_settings directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE velmora_common)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    string(FIND "${subdirectory}/" "${PROJECT_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      velmora_apply_common_settings(${subdirectory})
    endif()
  endforeach()
endfunction()
