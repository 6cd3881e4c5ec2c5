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
