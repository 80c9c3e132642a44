#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its tests need: the
# MinGW-w64 cross compiler (posix threads, for std::thread), zlib for it, Wine
# to run the .exe files, GoogleTest's sources to cross-build it, an X server
# and input tools for the GUI runs, and what `apt-get source` needs to fetch
# and unpack Debian's wxWidgets sources; NSIS and zip for the installer and
# the portable zip.
# Idempotent: does nothing when everything is present; refreshes the package
# lists only when something is missing. Uses sudo only when not root.
set -euo pipefail

packages=(
  # build
  cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
  # wxWidgets' sources: apt-get source unpacks with dpkg-source (dpkg-dev),
  # Debian's orig tarball is .tar.xz
  dpkg-dev xz-utils
  # running and testing: Wine (the 64-bit loader is in wine64), a private X
  # server, input and window tools
  wine wine64 xvfb xdotool x11-utils python3
  # the packages: the installer (makensis) and the portable zip
  nsis zip
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "windows-deps: installing ${missing[*]}" >&2
$sudo apt-get update -qq
# With Wine's recommends: its own fonts (the caption buttons' symbols) and the
# X extensions its display driver uses.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
