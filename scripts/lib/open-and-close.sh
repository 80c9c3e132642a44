# Run inside a test tree: starts Xvfb and openbox, the installed vorlindy,
# waits for its window, closes it as a user would (Alt+F4) and checks the
# exit status. Everything started here is stopped on the way out.
set -euo pipefail
export DISPLAY=:77 NO_AT_BRIDGE=1
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/tmp/xvfb.log 2>&1 &
x_pid=$!
trap 'kill $x_pid ${wm_pid:-} ${app_pid:-} 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/tmp/openbox.log 2>&1 &
wm_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

cd /tmp
vorlindy >/tmp/vorlindy.log 2>&1 &
app_pid=$!
window=""
for _ in $(seq 200); do
  window="$(xdotool search --onlyvisible --pid "$app_pid" --name '^Vorlindy$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || { echo "open-and-close: no window appeared" >&2; cat /tmp/vorlindy.log >&2; exit 1; }
echo "open-and-close: window $window is open; closing it"
sleep 2  # a few refresh ticks
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
status=0
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "open-and-close: the program is still running 10 s after the close" >&2
  exit 1
fi
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || { echo "open-and-close: exit status $status" >&2; cat /tmp/vorlindy.log >&2; exit 1; }
echo "open-and-close: exit status 0"
