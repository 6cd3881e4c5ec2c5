# Debian packages the project needs, by purpose. The one list that the
# README's commands and CI install from; sourced by scripts/install-deps.sh.

# Building and running the program.
PACKAGES_BUILD=(
  cmake g++ make pkg-config
  libwxgtk3.2-dev
  fonts-liberation
)

# Running the tests: unit tests, the real window under Xvfb, screenshots.
PACKAGES_TEST=(
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool libx11-dev
  imagemagick
  locales
)

# Building and checking the Debian package: icons from the XPM picture, the
# validators of the desktop entry and the metadata, the package linter, and
# starting the installed program from its desktop entry.
PACKAGES_PACKAGE=(
  dpkg-dev file
  imagemagick
  desktop-file-utils appstream
  lintian man-db
  libglib2.0-bin
  xvfb xauth x11-utils xdotool
)

# Fuzzing the calculation: libFuzzer and the sanitizers' runtimes come with clang.
PACKAGES_FUZZ=(
  clang libclang-rt-14-dev
)

# The Windows build (cross-compiled with MinGW-w64, wxWidgets for MSW built
# from Debian's source package) and its tests under Wine in Xvfb.
PACKAGES_WINDOWS=(
  cmake make dpkg-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest
  wine wine64 fonts-wine fonts-liberation
  icoutils imagemagick python3
  xvfb xauth x11-utils xdotool xclip
)

# The release (scripts/release.sh): the Windows installer (NSIS), the zip,
# and diffoscope to show where two builds that should be the same differ.
PACKAGES_RELEASE=(
  git gzip nsis zip
  diffoscope-minimal
)
