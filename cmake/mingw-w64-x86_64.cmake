# CMake toolchain file: cross-builds Velmora for 64-bit Windows with Debian's
# MinGW-w64 toolchain (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64).
#
#   cmake -S . -B build-windows \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVELMORA_WX_MSW_PREFIX=<prefix of wxWidgets for MSW, static>
#
# packaging/windows/build-windows.sh does all of it, the toolkit included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORA_MINGW_HOST x86_64-w64-mingw32)
# The posix thread model: the one that wxWidgets for MSW is built with.
set(CMAKE_C_COMPILER ${VELMORA_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_HOST}-windres)

# The toolkit's prefix, from the cache or the environment (try_compile runs
# see only the environment).
if(VELMORA_WX_MSW_PREFIX)
  set(ENV{VELMORA_WX_MSW_PREFIX} "${VELMORA_WX_MSW_PREFIX}")
elseif(DEFINED ENV{VELMORA_WX_MSW_PREFIX})
  set(VELMORA_WX_MSW_PREFIX "$ENV{VELMORA_WX_MSW_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_HOST} ${VELMORA_WX_MSW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wx-config of the MSW build, not the machine's GTK one; static libraries.
# The script in the prefix itself, told where the prefix is: it knows only
# the path it was installed to, as does the link bin/wx-config, so a prefix
# copied elsewhere (another cache) would give the original's files.
if(VELMORA_WX_MSW_PREFIX)
  file(GLOB velmora_wx_config "${VELMORA_WX_MSW_PREFIX}/lib/wx/config/*")
  list(LENGTH velmora_wx_config velmora_wx_configs)
  if(NOT velmora_wx_configs EQUAL 1)
    message(FATAL_ERROR "Not one wx-config in ${VELMORA_WX_MSW_PREFIX}/lib/wx/config: ${velmora_wx_config}")
  endif()
  set(wxWidgets_CONFIG_EXECUTABLE "${velmora_wx_config}" CACHE FILEPATH "wx-config of wxWidgets for MSW" FORCE)
  set(wxWidgets_CONFIG_OPTIONS --prefix=${VELMORA_WX_MSW_PREFIX})
endif()
set(wxWidgets_USE_STATIC ON CACHE BOOL "Link the toolkit statically")

# One self-contained executable: the C and C++ runtimes and winpthreads are
# linked in, so no DLL but the system's is needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release build carries no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

