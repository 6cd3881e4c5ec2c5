# The omega icon as PNG files, drawn from the window icon's picture
# (Velmora.xpm) by ImageMagick, for the desktop's menu entry and the web page:
#
#   velmora_add_icon(OUTPUT SIZE)
#
# makes OUTPUT, the picture at SIZE x SIZE pixels: its own 32 x 32 enlarged by
# a whole factor, each pixel repeated (-sample, no filter), so that the pixel
# picture stays sharp, and no time stamps in the file, so that rebuilds give
# the same bytes. VELMORA_CONVERT is empty where ImageMagick is missing.
find_program(VELMORA_CONVERT convert DOC "ImageMagick's convert, which makes the icons")

function(velmora_add_icon output size)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VELMORA_CONVERT} ${PROJECT_SOURCE_DIR}/Velmora.xpm -sample ${size}x${size}
            -strip -define png:exclude-chunks=date,time PNG32:${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/Velmora.xpm
    VERBATIM)
endfunction()
