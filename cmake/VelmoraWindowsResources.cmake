# The Windows resources of the program, linked into the
# target `velmora`, which is named Velmora.exe on Windows.
#
# The executable icon is made at build time from Velmora.xpm, the one source of
# every icon: ImageMagick renders it opaque (so the mask is all opaque) and
# icoutils' icotool writes one 32 x 32 image with 8 bits per pixel and a
# 256-colour palette. res/Velmora.rc includes it as icon group "A", next to the
# version record and the toolkit's standard resources (wx/msw/wx.rc).
find_program(VELMORA_IMAGEMAGICK NAMES convert-im6.q16 convert magick REQUIRED)
find_program(VELMORA_ICOTOOL NAMES icotool REQUIRED)

set(VELMORA_RES_DIR ${CMAKE_BINARY_DIR}/generated)
set(VELMORA_ICO ${VELMORA_RES_DIR}/Velmora.ico)
add_custom_command(
  OUTPUT ${VELMORA_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_RES_DIR}
  COMMAND ${VELMORA_IMAGEMAGICK} ${CMAKE_SOURCE_DIR}/Velmora.xpm -alpha off
          PNG24:${VELMORA_RES_DIR}/Velmora-32.png
  COMMAND ${VELMORA_ICOTOOL} --create --bit-depth=8 -o ${VELMORA_ICO}
          ${VELMORA_RES_DIR}/Velmora-32.png
  DEPENDS ${CMAKE_SOURCE_DIR}/Velmora.xpm
  COMMENT "Making the executable icon Velmora.ico from Velmora.xpm"
  VERBATIM)

set(VELMORA_RC ${CMAKE_SOURCE_DIR}/res/Velmora.rc)
# The numeric version of the record; its strings come from VelmoraConfig.h.
set_source_files_properties(${VELMORA_RC} PROPERTIES
  OBJECT_DEPENDS "${VELMORA_ICO};${CMAKE_BINARY_DIR}/generated/VelmoraConfig.h"
  COMPILE_DEFINITIONS "VELMORA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};VELMORA_VERSION_MINOR=${PROJECT_VERSION_MINOR}")
target_sources(velmora PRIVATE ${VELMORA_RC})
# The generated icon and VelmoraConfig.h; wx/msw/wx.rc and its rcdefs.h come
# with the toolkit's include directories.
target_include_directories(velmora PRIVATE ${VELMORA_RES_DIR})
set_target_properties(velmora PROPERTIES OUTPUT_NAME Velmora)
