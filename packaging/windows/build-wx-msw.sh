#!/usr/bin/env bash
# Builds wxWidgets 3.2 for MSW as static libraries with Debian's MinGW-w64
# toolchain, from Debian's own wxwidgets3.2 source package (the version of the
# GTK build), and keeps the result in a cache outside the build tree:
#   ${VELMORA_CACHE:-~/.cache/velmora}/wx-msw/<version>-<key>/
# keyed by everything that shapes the libraries' bytes: the package version,
# the date of its source, the configure options, the build's environment and
# the compilers, so a second run finds it and takes no time. Prints the
# install prefix as its last line of standard output; all progress goes to
# standard error.
#
# The libraries are the same bytes whoever builds them, wherever and
# whenever: the build sees nothing of the caller's environment (the
# variables of build_env alone, umask 022), its __DATE__ and __TIME__ are
# the date of the source package's last changelog entry (SOURCE_DATE_EPOCH,
# as Debian's own builds are dated), and no path of the cache reaches them.
# The number of jobs (VELMORA_JOBS, default all cores) changes nothing but
# the time it takes.
#
# The source comes through a private apt configuration (its own source list,
# lists and cache under the cache directory) that adds deb-src entries for the
# Debian mirrors that the machine's own apt sources name; the machine's sources
# and package lists are left as they are.
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib/say-failure.sh"
# Reads apt-cache's words.
. "$(dirname "$0")/../../scripts/lib/c-locale.sh"

# An absolute path without links: the one the compiler sees, which the prefix
# map below must match.
cache=$(realpath -m "${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}")
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
jobs=${VELMORA_JOBS:-$(nproc)}
log() { echo "build-wx-msw: $*" >&2; }

# Only what the program needs: the base and core libraries, Unicode, static.
# XPM support (the icon picture) is built into core; no image library, no
# network, XML, HTML, OpenGL, media, web or rich controls.
wx_options=(
  --host=$host --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE 2>/dev/null)"
  --with-msw --disable-shared --enable-unicode
  --disable-dependency-tracking
  --without-opengl --without-libpng --without-libjpeg --without-libtiff
  --without-liblzma --without-expat --without-zlib --with-regex=no
  --without-libcurl
  --disable-xrc --disable-html --disable-htmlhelp
  --disable-webview --disable-webrequest --disable-mediactrl --disable-sound
  --disable-stc --disable-richtext --disable-aui --disable-ribbon
  --disable-propgrid --disable-sockets --disable-url --disable-protocols
  --disable-fs_inet --disable-debugreport --disable-svg
  --disable-zipstream --disable-fs_zip --disable-fs_archive --disable-tarstream
  --disable-richtooltip --disable-richmsgdlg
  --disable-mshtmlhelp
)

# --- which version: the one of the GTK build ---------------------------------
version=${WX_DEBIAN_VERSION:-}
if [ -z "$version" ]; then
  # The machine's own architecture: with the arm64 or i386 packages installed
  # too, dpkg would list one version for each.
  version=$(dpkg-query -W -f='${source:Version}' "libwxgtk3.2-dev:$(dpkg --print-architecture)" 2>/dev/null || true)
fi
if [ -z "$version" ]; then
  # The binary package's candidate, less a binary-only rebuild suffix.
  version=$(apt-cache policy libwxgtk3.2-dev | awk '/Candidate:/ {print $2}' | sed 's/+b[0-9]*$//')
fi
case "$version" in 3.2.*) ;; *) log "no wxWidgets 3.2 version found (got '$version')"; exit 1 ;; esac

mkdir -p "$cache/wx-msw"
lock() {  # one download or build at a time in this cache
  [ -z "${locked:-}" ] || return 0
  exec 9>"$cache/wx-msw/.lock"
  flock 9
  locked=1
}

# --- the source, through a private apt configuration ---------------------------
srcroot=$cache/wx-msw/src-$version
[ -e "$srcroot/.complete" ] || lock
if [ ! -e "$srcroot/.complete" ]; then
  apt_dir=$cache/apt
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/etc/preferences.d" \
           "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # deb-src stanzas for the Debian archives named by the machine's sources:
  # deb822 files, then one-line lists.
  src_list=$apt_dir/etc/sources.list.d/velmora-src.sources
  : >"$src_list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk '
      function flush() {
        if (stanza != "" && types ~ /(^|[ \t])deb([ \t]|$)/ && uris ~ /\/debian(-security)?\/?([ \t]|$)/ && enabled != "no")
          printf "Types: deb-src\n%s\n\n", stanza
        stanza = ""; types = ""; uris = ""; enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
      /^Enabled:/ { enabled = tolower($2) }
      /^URIs:/ { uris = $0 }
      { stanza = stanza (stanza == "" ? "" : "\n") $0 }
      END { flush() }
    ' "$f" >>"$src_list"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n -E 's#^[[:space:]]*deb([[:space:]]+(\[[^]]*\]))?[[:space:]]+([^[:space:]]+/debian(-security)?/?)[[:space:]]+#deb-src\1 \3 #p' \
      "$f" >>"$apt_dir/etc/sources.list"
  done
  touch "$apt_dir/etc/sources.list"
  if [ ! -s "$src_list" ] && [ ! -s "$apt_dir/etc/sources.list" ]; then
    log "the machine's apt sources name no Debian archive"; exit 1
  fi
  apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/etc/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d"
    -o Dir::Etc::PreferencesParts="$apt_dir/etc/preferences.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o APT::Get::List-Cleanup=false
  )
  # apt would hand the download to its _apt user, who cannot write here.
  [ "$(id -u)" -ne 0 ] || apt_opts+=(-o APT::Sandbox::User=root)
  log "fetching the source of wxwidgets3.2 $version"
  apt-get "${apt_opts[@]}" -q update >&2
  rm -rf "$srcroot.tmp"
  mkdir -p "$srcroot.tmp"
  (cd "$srcroot.tmp" && apt-get "${apt_opts[@]}" -q source --download-only "wxwidgets3.2=$version" >&2 &&
     dpkg-source -x --no-check ./*.dsc src >&2)
  rm -rf "$srcroot"
  mv "$srcroot.tmp" "$srcroot"
  touch "$srcroot/.complete"
  rm -rf "$apt_dir"
fi

# --- what shapes the bytes, and the cache's key --------------------------------
# The date of the source: its last changelog entry, as dpkg-buildpackage
# dates Debian's builds.
source_date=$(dpkg-parsechangelog -l "$srcroot/src/debian/changelog" -STimestamp)
# The whole environment of configure and make: the date, the zone and
# language of no one in particular, and a PATH of the system's own tools (no
# compiler wrapper or cache of the caller's). Nothing else of the caller's
# (CPPFLAGS, LDFLAGS, MAKEFLAGS, ...) reaches the build.
build_env=(PATH=/usr/bin:/bin SOURCE_DATE_EPOCH="$source_date" TZ=UTC LC_ALL=C.UTF-8)
in_build_env() { (umask 022 && exec env -i "${build_env[@]}" "$@"); }
# The toolkit's assertion messages carry source file names: they are written
# relative to the cache, so that the libraries do not depend on where the
# cache lies.
prefix_map="-ffile-prefix-map=$cache/wx-msw=wx-msw"
# So is the install prefix that configure compiles in (wxINSTALL_PREFIX, for
# wxGetInstallPrefix, which a Windows program does not need): it reaches
# every program as a string.
install_prefix_name=wx-msw

key=$( { echo "$version"; printf '%s\n' "${wx_options[@]}" "${build_env[@]}"
         echo "${prefix_map%%=*}"
         echo "wxINSTALL_PREFIX=$install_prefix_name"
         for tool in gcc-posix g++-posix ar; do in_build_env "$host-$tool" --version | head -1; done; } \
       | sha256sum | cut -c1-12)
prefix=$cache/wx-msw/$version-$key
if [ -e "$prefix/.complete" ]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi
lock
if [ -e "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# --- configure, build, install --------------------------------------------------
build=$cache/wx-msw/build-$version-$key
rm -rf "$build" "$prefix"
mkdir -p "$build"
log "configuring ($build)"
(cd "$build" && in_build_env CC=$cc CXX=$cxx CFLAGS="$prefix_map" CXXFLAGS="$prefix_map" \
   "$srcroot/src/configure" --prefix="$prefix" "${wx_options[@]}" >configure.out 2>&1) ||
  { tail -40 "$build/configure.out" >&2; exit 1; }
sed -i "s|^#define wxINSTALL_PREFIX .*|#define wxINSTALL_PREFIX \"$install_prefix_name\"|" \
  "$build"/lib/wx/include/*/wx/setup.h
grep -q "^#define wxINSTALL_PREFIX \"$install_prefix_name\"" "$build"/lib/wx/include/*/wx/setup.h ||
  { log "setup.h has no wxINSTALL_PREFIX to replace"; exit 1; }
log "building with $jobs jobs"
(cd "$build" && in_build_env nice make -j"$jobs" >make.out 2>&1) || { tail -40 "$build/make.out" >&2; exit 1; }
(cd "$build" && in_build_env make install >install.out 2>&1) || { tail -40 "$build/install.out" >&2; exit 1; }
cp "$build/configure.out" "$prefix/configure.out"
touch "$prefix/.complete"
rm -rf "$build"
log "installed: $prefix"
echo "$prefix"
