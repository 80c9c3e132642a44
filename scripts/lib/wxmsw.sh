#!/usr/bin/env bash
# Makes sure a static wxWidgets for Windows (wxMSW) is installed in the cache
# and prints its prefix (the folder holding bin/wx-config). Built once, from
# Debian's own wxWidgets source package, with the MinGW-w64 cross compiler:
#
#   ${VORLINDY_CACHE:-/var/cache/vorlindy}/wxmsw-<Debian version>-<key>/
#
# <key> is a short hash of the configure flags, this recipe's revision and the
# cross compiler's identity, so a change to any of them builds anew beside the
# old one. A cached build with the same key is taken without asking the
# network; the newest Debian version among such builds wins. Building happens
# in a temporary folder under the cache and the finished prefix is renamed
# into place in one step: an interrupted build leaves no half cache.
#
# The compile runs under `nice -n 10`: other work on the machine (GUI tests
# with timing checks) keeps its share of the cores.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${VORLINDY_CACHE:-/var/cache/vorlindy}"
host=x86_64-w64-mingw32

# Bumped when the recipe below changes in a way the flags do not show.
recipe_revision=1

configure_flags=(
  --host="$host" --with-msw --disable-shared --with-cxx=20
  --enable-webview --enable-webviewie --disable-webviewedge
  --with-zlib=sys --with-regex=builtin
  # Nothing that the program does not use, nor what Debian's +dfsg source
  # lacks (its bundled libpng, libjpeg, expat are removed).
  --without-libpng --without-libjpeg --without-libtiff --without-expat
  --without-opengl --without-liblzma --without-libcurl
  --disable-webrequest --disable-xrc --disable-html --disable-htmlhelp
  --disable-richtext --disable-stc --disable-aui --disable-propgrid
  --disable-ribbon --disable-mediactrl --disable-sound --disable-debugreport
  --disable-tests --disable-svg
)
compilers=(CC="$host-gcc-posix" CXX="$host-g++-posix")

log() { echo "wxmsw: $*" >&2; }

# What the compiled libraries depend on besides the flags: the compiler and
# the MinGW-w64 headers and runtime it builds against.
toolchain_identity() {
  "$host-g++-posix" -v 2>&1 | tail -n 1
  dpkg-query -W -f='${Package} ${Version}\n' \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev 2>/dev/null || true
}

build_key() {
  {
    echo "recipe $recipe_revision"
    printf '%s\n' "${configure_flags[@]}" "${compilers[@]}"
    toolchain_identity
  } | sha256sum | cut -c1-10
}

# The newest complete build with this key, if there is one.
cached_prefix() {
  local key="$1"
  find "$cache" -mindepth 1 -maxdepth 1 -type d -name "wxmsw-*-$key" 2>/dev/null |
    sort -V | tail -n 1
}

# configure, make and make install in the current folder: <source tree>
# <prefix> <stage> <jobs> <configure arguments...>.
compile_wx() {
  local tree="$1" prefix="$2" stage="$3" jobs="$4"
  shift 4
  "$tree/configure" --prefix="$prefix" "$@"
  nice -n 10 make -j"$jobs"
  make install DESTDIR="$stage"
}

# The compile runs in a session of its own, waited for with `wait`: a signal
# to this script then ends it at once, the whole compile with it, and the exit
# trap removes the temporary folder. Nothing is left in the cache but a
# finished prefix.
stop_compile() {
  [ -n "${compile_pid:-}" ] || return 0
  kill -TERM -- "-$compile_pid" 2>/dev/null || true
  wait "$compile_pid" 2>/dev/null || true
  compile_pid=""
}

build() {
  local key="$1" tree version prefix started status=0
  started=$(date +%s)
  work="$(mktemp -d "$cache/.wxmsw-build.XXXXXX")"
  trap 'stop_compile; rm -rf "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP

  log "fetching Debian's wxWidgets sources"
  tree="$("$here/deb-src.sh" fetch wxwidgets3.2 "$work/src")"
  version="$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)"
  prefix="$cache/wxmsw-$version-$key"
  log "building wxWidgets $version for Windows into $prefix (10 to 20 minutes on 2 cores)"

  mkdir -p "$work/build"
  (cd "$work/build" && exec setsid bash -euo pipefail -c "$(declare -f compile_wx); compile_wx \"\$@\"" \
    compile_wx "$tree" "$prefix" "$work/stage" "$(nproc)" "${configure_flags[@]}" "${compilers[@]}") \
    >"$work/build.log" 2>&1 9>&- &
  compile_pid=$!
  wait "$compile_pid" || status=$?
  compile_pid=""
  if [ "$status" -ne 0 ]; then
    cp "$work/build.log" "$cache/wxmsw-failed-build.log"
    tail -n 30 "$work/build.log" >&2
    log "the build failed; its log is in $cache/wxmsw-failed-build.log"
    exit 1
  fi
  # The staged prefix is on the cache's file system: one rename.
  mv -T "$work/stage$prefix" "$prefix"
  rm -f "$cache/wxmsw-failed-build.log"
  log "built in $(($(date +%s) - started)) s"
}

# The temporary folders of builds that were killed outright (SIGKILL, a
# power cut). Only while holding the lock: then no build is running.
remove_leftovers() {
  rm -rf "$cache"/.wxmsw-build.*
}

mkdir -p "$cache"
exec 9>"$cache/.wxmsw.lock"
key="$(build_key)"
prefix="$(cached_prefix "$key")"
if [ -n "$prefix" ]; then
  if flock -n 9; then remove_leftovers; fi
else
  # One build at a time; a second caller waits and then finds it done.
  flock 9
  remove_leftovers
  prefix="$(cached_prefix "$key")"
  if [ -z "$prefix" ]; then
    build "$key"
    prefix="$(cached_prefix "$key")"
  fi
fi
[ -x "$prefix/bin/wx-config" ] || { log "no wx-config in $prefix" >&2; exit 1; }
echo "$prefix"
