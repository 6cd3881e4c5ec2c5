# What keeps the program's bytes independent of where and when it is built,
# as the target `velmora_reproducible`, one of the common settings
# (VelmoraCommon.cmake):
#
# - File names that the compiler writes into the objects (__FILE__ in the
#   toolkit's assertion messages, debug information) are written relative to
#   fixed names instead of this machine's directories: the source directory
#   as ".", the build directory as "build" and, in a Windows build, the
#   folder that holds the toolkit's prefix as "wx-msw", the name that the
#   toolkit's own build maps that folder to.
#   The last map that matches wins, so the build directory, which may lie
#   inside the source directory, comes after it.
# - A Windows linker writes no time stamp into the PE header.
#
# Static archives need nothing here: Debian's ar writes zero dates and owners
# by default, and the resource compiler writes no date either.
add_library(velmora_reproducible INTERFACE)
set(velmora_prefix_maps
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
  -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
if(VELMORA_WX_MSW_PREFIX)
  get_filename_component(velmora_wx_cache ${VELMORA_WX_MSW_PREFIX} DIRECTORY)
  list(INSERT velmora_prefix_maps 0 -ffile-prefix-map=${velmora_wx_cache}=wx-msw)
endif()
target_compile_options(velmora_reproducible INTERFACE
                       "$<$<COMPILE_LANGUAGE:CXX>:${velmora_prefix_maps}>")
if(WIN32)
  target_link_options(velmora_reproducible INTERFACE -Wl,--no-insert-timestamp)
endif()
