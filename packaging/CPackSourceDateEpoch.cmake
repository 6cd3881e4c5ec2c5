# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE).
# CPack's DEB generator gives every entry of the package, and the package's
# own archive members, the date SOURCE_DATE_EPOCH when it is set; unset, it
# is taken here from the last commit of the source tree, so that two packages
# of the same commit are the same bytes wherever and whenever they are made.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_VELMORA_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE velmora_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE velmora_no_git ERROR_QUIET)
  if(NOT velmora_no_git AND velmora_epoch)
    set(ENV{SOURCE_DATE_EPOCH} ${velmora_epoch})
  endif()
endif()
