#!/usr/bin/env bash
# Wine for running and testing the Windows build: a fresh, quiet prefix, a
# private X server, Wine's virtual desktop, and the wine server's end.
#
# Sourced (the functions below), or run: `wine-env.sh new-prefix DIR` makes a
# prefix and prints nothing else.
#
#   wine_env                      WINE64, WINESERVER, WINEDEBUG=-all (unless set)
#   wine_prefix_new DIR           a new prefix in DIR (must not exist); exports WINEPREFIX
#   wine_xvfb_start [WxHxD]       a private Xvfb; exports DISPLAY, sets wine_xvfb_pid
#   wine_xvfb_stop
#   wine_desktop_start NAME WxH PROGRAM [ARGS...]
#                                 PROGRAM in a virtual desktop window of that size
#                                 (the Windows frames and metrics, whatever the X
#                                 window manager); sets wine_desktop_pid. That is
#                                 explorer's process: its status is 0 whatever
#                                 PROGRAM's was.
#   wine_prefix_desktop NAME WxH  every program of the prefix started in the
#                                 virtual desktop NAME: a plain `$WINE64 prog.exe`
#                                 then gives the program's own exit status
#   wine_server_keep              a wine server, and Wine's services, that stay until
#                                 wine_server_stop: a program then starts in ~0.05 s
#                                 rather than ~1 s, and ctest, which reads a test's
#                                 output to its end, waits ~3 s less per test
#   wine_server_wait              wait until the prefix's wine server has ended
#   wine_server_stop              end every Wine process of the prefix, then wait
#
# Every function returns non-zero on failure and leaves the caller's shell
# options alone.

wine_env() {
  if [ -x /usr/lib/wine/wine64 ]; then
    WINE64=/usr/lib/wine/wine64   # Debian: the 64-bit loader is not on the PATH
  else
    WINE64="$(command -v wine64 || command -v wine)" || { echo "wine-env: no wine64" >&2; return 1; }
  fi
  if [ -x /usr/lib/wine/wineserver64 ]; then
    WINESERVER=/usr/lib/wine/wineserver64
  else
    WINESERVER="$(command -v wineserver)" || { echo "wine-env: no wineserver" >&2; return 1; }
  fi
  export WINE64 WINESERVER WINEARCH=win64
  export WINEDEBUG="${WINEDEBUG:--all}"
}

wine_prefix_new() {
  local dir="${1:?wine_prefix_new needs a folder}"
  wine_env || return 1
  if [ -e "$dir" ]; then
    echo "wine-env: $dir exists; a new prefix needs a new folder" >&2
    return 1
  fi
  mkdir -p "$(dirname "$dir")" || return 1
  export WINEPREFIX
  WINEPREFIX="$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir")"
  # No display for the set-up: nothing of it needs one, and none may ask the
  # user anything. With mscoree and mshtml off, wineboot offers to install
  # neither Mono nor Gecko.
  WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="" "$WINE64" wineboot --init >/dev/null 2>&1 || {
    echo "wine-env: wineboot --init failed in $WINEPREFIX" >&2
    return 1
  }
  # A crash ends the program with a failure status instead of waiting in a
  # crash dialog that nobody closes.
  DISPLAY="" "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1 || { echo "wine-env: cannot write the registry of $WINEPREFIX" >&2; return 1; }
  # The registry is written to disk when the server ends.
  wine_server_wait
}

wine_xvfb_start() {
  local screen="${1:-1280x1024x24}" fd_file
  fd_file="$(mktemp)" || return 1
  # The server picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  for _ in $(seq 100); do
    grep -q . "$fd_file" && break
    kill -0 "$wine_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q . "$fd_file"; then
    rm -f "$fd_file"
    echo "wine-env: Xvfb did not start" >&2
    wine_xvfb_stop
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$fd_file")"
  rm -f "$fd_file"
}

wine_xvfb_stop() {
  [ -n "${wine_xvfb_pid:-}" ] || return 0
  kill "$wine_xvfb_pid" 2>/dev/null || true
  wait "$wine_xvfb_pid" 2>/dev/null || true
  wine_xvfb_pid=""
}

wine_desktop_start() {
  local name="${1:?wine_desktop_start needs a desktop name}" size="${2:?and a size WxH}"
  shift 2
  [ $# -gt 0 ] || { echo "wine-env: wine_desktop_start needs a program" >&2; return 1; }
  wine_env || return 1
  "$WINE64" explorer /desktop="$name,$size" "$@" &
  wine_desktop_pid=$!
}

wine_prefix_desktop() {
  local name="${1:?wine_prefix_desktop needs a desktop name}" size="${2:?and a size WxH}"
  wine_env || return 1
  DISPLAY="" "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$name" /f >/dev/null 2>&1 &&
    DISPLAY="" "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$name" /d "$size" /f \
      >/dev/null 2>&1 || { echo "wine-env: cannot set the desktop of $WINEPREFIX" >&2; return 1; }
  wine_server_wait
}

wine_server_keep() {
  wine_env || return 1
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 || return 1
  # Wine's own services (services.exe, winedevice, plugplay) start with the
  # first program and stay as long as the server: started here, with no
  # output of anyone's. Started by a program, they would hold its output
  # open, and whoever reads that output to its end (ctest) would wait for
  # the server to go.
  "$WINE64" wineboot </dev/null >/dev/null 2>&1
}

wine_server_wait() {
  "$WINESERVER" -w
}

wine_server_stop() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    new-prefix) wine_prefix_new "${2:?usage: wine-env.sh new-prefix DIR}" ;;
    *) echo "usage: wine-env.sh new-prefix DIR   (or source it for its functions)" >&2; exit 2 ;;
  esac
fi
