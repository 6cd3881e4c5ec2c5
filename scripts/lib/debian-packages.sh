# Debian packages the project needs, by purpose. The one list that the
# README's commands and CI install from; sourced by scripts/lib/install-deps.sh.
# Every name exists on Debian 12 and 13; where a package's name differs
# between them, the list picks it by the release of the machine.

# The machine's Debian release: 12, 13, ...
debian_release=$(. /etc/os-release && echo "${VERSION_ID%%.*}")

# Building and running the program, in build/ as both README commands
# configure it (scripts/lib/configure-build.sh): with its tests (GoogleTest),
# its benchmarks (Google Benchmark), its desktop files (ImageMagick draws the
# icons) and the package's hardening (dpkg-dev's dpkg-buildflags), compiled
# through ccache (compiler-cache.sh). apt, whose apt-get
# installs all of these, is named too: the archive marks it required, but a
# machine's own package database may not (one image here records it as
# "important"), and nothing may depend on how a machine was made.
PACKAGES_BUILD=(
  apt cmake g++ make pkg-config dpkg-dev ccache
  libwxgtk3.2-dev libgtk-3-dev
  libgtest-dev libbenchmark-dev imagemagick
  fonts-liberation
)

# Running the tests: unit tests, the real window under Xvfb, screenshots,
# and the window read as a screen reader reads it (AT-SPI on a private bus);
# ccache, the compiler cache of the suite's builds (compiler-cache.sh).
PACKAGES_TEST=(
  ccache
  python3 python3-pyatspi at-spi2-core dbus-daemon libglib2.0-bin
  xvfb xauth x11-utils xdotool libx11-dev
  imagemagick
  locales
  x11-xserver-utils
  openbox fluxbox icewm xfwm4 metacity
  weston
)

# GNOME's and KDE's window managers, on X11 and as Wayland compositors, for
# the tests labelled gnome-kde: mutter, KWin for each, and Breeze, KWin's
# title bar, without which it draws and reports no frame. The tests talk to them over D-Bus from Python.
PACKAGES_GNOME_KDE=(
  mutter
  kwin-x11 kwin-wayland kwin-style-breeze
  python3-gi
)

# The screen reader test (CTest label "orca"): Orca itself, speaking through
# speech-dispatcher and espeak-ng, and util-linux's unshare, which gives Orca
# a PID namespace of its own. The accessibility bus and xdotool come with test.
PACKAGES_ORCA=(
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  util-linux
)

# A developer's everyday machine (ci/45-lived-in.sh): sudo, through
# which the README's commands install for a user other than root; Debian's
# Xfce desktop (its task's Xfce, LightDM and X.Org, not the applications the
# task recommends besides: those would take CI some 5 minutes more) and of
# those the ones that every desktop has, xdg-utils, Firefox and LibreOffice;
# and the fonts that GNOME and KDE bring: Cantarell and Noto Sans, which
# become the desktop's default sans face, and Noto Color Emoji, which Wine
# lists too. The developer's desktop speaks German: the locales, and of what
# Debian's German tasks (task-german, task-german-desktop) bring the German
# manual pages, Firefox's and LibreOffice's translations, and the spelling
# and hyphenation dictionaries that they use (not LibreOffice's help, its
# thesaurus or the ispell and aspell word lists: data that no command of
# ours reads, 60 MB more).
PACKAGES_LIVED_IN=(
  sudo
  task-xfce-desktop xdg-utils firefox-esr libreoffice-core
  fonts-cantarell fonts-noto-core fonts-noto-color-emoji
  locales-all manpages-de firefox-esr-l10n-de libreoffice-l10n-de hunspell-de-de hyphen-de
)

# Every locale, without locale-gen, for the CI stages that run in another
# language than the machine's (docs/ci.md).
PACKAGES_LOCALES=(locales-all)

# Building and checking the Debian package: Debian's build flags
# (dpkg-buildflags), icons from the XPM picture, the validators of the
# desktop entry and the metadata, the package linter and the check of the
# program's hardening (devscripts' hardening-check).
PACKAGES_PACKAGE=(
  dpkg-dev
  imagemagick
  desktop-file-utils appstream
  lintian man-db devscripts
)

# The installed package (tests/packaging/test-installed-deb.sh): started from its desktop entry
# on a private X server, its window read and a screenshot taken.
PACKAGES_DEB_TEST=(
  libglib2.0-bin
  xvfb xauth x11-utils xdotool
  imagemagick
)

# Debian's checks of the package: reprotest builds it twice, the second
# time in another locale (locales-all has every one), later (faketime), with
# its files listed in another order (disorderfs), as another user (sudo)
# and so on, from a copy of the files that git lists, and diffoscope shows
# where two builds differ;
# piuparts installs and purges it in a clean system
# (scripts/lib/debian-root.sh, group debian13).
PACKAGES_REPROTEST=(
  reprotest diffoscope-minimal git
  disorderfs faketime locales-all sudo
)
PACKAGES_PIUPARTS=(
  piuparts
)

# Fuzzing the calculation: libFuzzer and the sanitizers' runtimes come with
# clang, in the runtime package of the release's clang (14 on Debian 12, 19 on 13).
case $debian_release in
  12) PACKAGES_FUZZ=(clang libclang-rt-14-dev) ;;
  *) PACKAGES_FUZZ=(clang libclang-rt-19-dev) ;;
esac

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

# Cross builds for Linux on arm64 and i386 (ci/80-cross.sh): the
# host's side, with the emulator that runs the target's programs here, the
# X server and tools of the window tests and the package checks' tools.
PACKAGES_CROSS=(
  cmake make qemu-user
  fonts-liberation
  xvfb xauth x11-utils xdotool
  imagemagick locales
  dpkg-dev desktop-file-utils appstream lintian man-db devscripts
)
# The target's side, installed for its architecture (group "target:ARCH"):
# the libraries to build and link against, and to run with under the emulator,
# and pkgconf, whose ARCH-pkg-config finds the target's .pc files.
PACKAGES_TARGET=(
  libwxgtk3.2-dev libgtk-3-dev libgtest-dev libx11-dev
  pkgconf
)
# Debian's cross compiler for each target (groups "compiler-ARCH"); arm64's
# objdump shows the package check the program's branch protection.
PACKAGES_COMPILER_ARM64=(g++-aarch64-linux-gnu binutils-aarch64-linux-gnu)
PACKAGES_COMPILER_I386=(g++-i686-linux-gnu)

# The web edition (scripts/build-web.sh): clang and lld for WebAssembly
# (wasm32-wasi), with WASI's C library, libc++ and the compiler's runtime for
# that target, the same packages on Debian 12 and 13; ImageMagick for the
# icons drawn from the XPM picture; python3 for the local web server; zip
# for the release's zip of the site.
PACKAGES_WEB=(
  cmake make
  clang-19 lld-19 llvm-19
  wasi-libc libc++-19-dev-wasm32 libc++abi-19-dev-wasm32 libclang-rt-19-dev-wasm32
  imagemagick python3 zip
)

# The web edition's tests (CTest label web), each browser engine with its own
# automation: Chromium (DevTools protocol), Firefox ESR (WebDriver BiDi) and
# WebKitGTK's WebKitWebDriver, which drives MiniBrowser (in its dependency
# libwebkit2gtk-4.1-0) on a private X server. Node.js runs the tests, npm
# installs their JavaScript tools; python3 serves the site; the tests' German
# locale (localedef) and session bus as for the window tests.
PACKAGES_WEB_TEST=(
  chromium firefox-esr webkit2gtk-driver
  nodejs python3
  fonts-liberation
  xvfb xauth dbus-daemon locales
)
# Debian's nodejs comes without npm, which is a package of its own; NodeSource's
# brings it and conflicts with Debian's.
dpkg-query -W -f='${Provides}' nodejs 2>/dev/null | grep -qw npm || PACKAGES_WEB_TEST+=(npm)

# The web servers that the web edition's tests start on ports of their own
# (tests/web/servers.test.js): Apache's program alone, nginx and Caddy, whose
# services install-deps.sh keeps from starting and leaves disabled
# (SERVICES_KEPT_OFF); libnss3-tools' certutil trusts the tests' own
# certificate authority (openssl) in the browsers' profiles; unzip; curl, which
# the web tests (form.test.js too) ask for a server's headers with.
PACKAGES_WEB_SERVERS=(apache2-bin nginx caddy libnss3-tools curl openssl unzip)
SERVICES_KEPT_OFF=(nginx caddy caddy-api)

# A clean Debian 13 system made from Debian's archive, for the suite and the
# package there (scripts/lib/debian-root.sh, scripts/lib/in-debian13.sh),
# and git, which tells the source tree's files from what it ignores.
PACKAGES_DEBIAN13=(
  mmdebstrap git
)

# The release (scripts/release.sh): the Windows installer (NSIS), the zip,
# and diffoscope to show where two builds that should be the same differ;
# its signatures (scripts/release.sh --sign) and their check
# (scripts/check-release.sh): OpenPGP's gpg and gpgv, osslsigncode and
# OpenSSL for Authenticode, and 7-Zip, which reads the files in an installer.
PACKAGES_RELEASE=(
  git gzip nsis zip
  diffoscope-minimal
  gpg gpg-agent gpgv osslsigncode openssl p7zip-full
)
