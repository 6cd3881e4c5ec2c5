# The part that the toolchain files for Linux on other processors share
# (linux-aarch64.cmake, linux-i686.cmake): Debian's cross compiler for the GNU
# type VELMORA_CROSS_HOST, the target's own libraries and wx-config from its
# multiarch packages (in /usr/lib/VELMORA_CROSS_MULTIARCH), and qemu-user to
# run the target's programs here: the tests, and whatever they start.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${VELMORA_CROSS_HOST}-gcc)
set(CMAKE_CXX_COMPILER ${VELMORA_CROSS_HOST}-g++)

# The target's wx-config, not the machine's own: it names the target's
# setup.h and libraries.
set(wxWidgets_CONFIG_EXECUTABLE /usr/lib/${VELMORA_CROSS_MULTIARCH}/wx/config/gtk3-unicode-3.2
    CACHE FILEPATH "wx-config of the target's wxWidgets")

# The emulator finds the target's loader and libraries where the multiarch
# packages put them, under /. (The cross toolchain's own /usr/HOST tree has a
# loader of its own, which must not be mixed with the multiarch libc.)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_CROSS_QEMU} -L /)
