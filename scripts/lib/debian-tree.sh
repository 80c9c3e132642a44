# Fresh Debian trees for tests: a minimal tree made with debootstrap, used in
# a chroot and thrown away. Sourced by the scripts that test on a release
# other than the machine's own or install the package into a clean system.
# Needs root and Debian's package registry.
#
#   debian_tree_open <suite> <name>   unpack a fresh tree, mount what a chroot
#                                     needs, and arrange for the cleanup
#   debian_tree_run <command...>      run a bash command line in the tree, in a
#                                     clean environment
#
# The pristine tree of each suite is kept as a tarball between runs, so only
# the first run waits for debootstrap.
#   VORLINDY_TREE_CACHE   where the tarballs live (/var/cache/vorlindy)
#   VORLINDY_TREE_MIRROR  the package registry (http://deb.debian.org/debian)
#   VORLINDY_TREE_KEEP    set: leave the tree in place after the run
# On every exit path, an error or an interrupt included, what still runs in
# the tree is ended, what was mounted is unmounted (innermost first) and the
# tree is removed.

debian_tree_cache="${VORLINDY_TREE_CACHE:-/var/cache/vorlindy}"
debian_tree_mirror="${VORLINDY_TREE_MIRROR:-http://deb.debian.org/debian}"
debian_tree_mounted=()
debian_tree=""
debian_tree_work=""
debian_tree_name=""

debian_tree_need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool" >/dev/null ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tool" >/dev/null; }
  done
}

# The processes whose root is the tree: what was started there and whatever
# it left running (a sound server, a session bus), in whatever process group.
debian_tree_processes() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$debian_tree" ] && echo "${p#/proc/}"
  done
  return 0
}

debian_tree_cleanup() {
  local status=$? i pids
  trap - INT TERM
  if [ -n "$debian_tree" ]; then
    pids="$(debian_tree_processes)"
    if [ -n "$pids" ]; then
      kill -TERM $pids 2>/dev/null || true
      for _ in $(seq 50); do
        [ -z "$(debian_tree_processes)" ] && break
        sleep 0.1
      done
      pids="$(debian_tree_processes)"
      [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
    fi
  fi
  # What services of the tree mounted themselves (a document portal's FUSE
  # folder, say) goes first, innermost first; then what was mounted here.
  local extra
  if [ -n "$debian_tree" ]; then
    for extra in $(findmnt -rn -o TARGET | grep "^$debian_tree/" | sort -r || true); do
      case " ${debian_tree_mounted[*]} " in *" $extra "*) continue ;; esac
      umount "$extra" 2>/dev/null || umount -l "$extra" || true
    done
  fi
  for ((i = ${#debian_tree_mounted[@]} - 1; i >= 0; i--)); do
    umount "${debian_tree_mounted[i]}" 2>/dev/null || umount -l "${debian_tree_mounted[i]}" || true
  done
  if [ -n "$debian_tree_work" ]; then
    if [ -n "${VORLINDY_TREE_KEEP:-}" ]; then
      echo "$debian_tree_name: tree kept in $debian_tree"
    elif ! findmnt -rn -o TARGET | grep -q "^$debian_tree"; then
      rm -rf "$debian_tree_work"
    else
      echo "$debian_tree_name: $debian_tree still has mounts; not removed" >&2
    fi
  fi
  exit "$status"
}

debian_tree_mount() {  # <source> <path in the tree> [mount options...]
  mkdir -p "$debian_tree$2"
  mount "${@:3}" "$1" "$debian_tree$2"
  debian_tree_mounted+=("$debian_tree$2")
}

debian_tree_open() {  # <suite> <name for messages>
  local suite="$1" pristine
  debian_tree_name="$2"
  [ "$(id -u)" -eq 0 ] || { echo "$debian_tree_name: run as root (debootstrap, chroot, mounts)" >&2; exit 1; }
  debian_tree_need_tools debootstrap git
  debian_tree_work="$(mktemp -d "/var/tmp/vorlindy-$suite.XXXXXX")"
  debian_tree="$debian_tree_work/tree"
  trap debian_tree_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  pristine="$debian_tree_cache/$suite-minbase.tar"
  mkdir -p "$debian_tree_cache" "$debian_tree"
  if [ ! -s "$pristine" ]; then
    echo "$debian_tree_name: debootstrap $suite into a new tree"
    debootstrap --variant=minbase "$suite" "$debian_tree" "$debian_tree_mirror" \
      >"$debian_tree_work/debootstrap.log" 2>&1 ||
      { tail -n 20 "$debian_tree_work/debootstrap.log" >&2; exit 1; }
    tar -C "$debian_tree" -cf "$pristine.part" . && mv "$pristine.part" "$pristine"
  else
    echo "$debian_tree_name: unpacking the pristine tree $pristine"
    tar -C "$debian_tree" -xf "$pristine"
  fi
  cp /etc/resolv.conf "$debian_tree/etc/resolv.conf"
  # The tree's root is a mount point, as a real system's root is: the web
  # engine's sandbox (bubblewrap) cannot set up its namespace under a root
  # that is a plain folder.
  debian_tree_mount "$debian_tree" "" --bind
  mount --make-private "$debian_tree"
  # Private bind mounts: nothing mounted inside the tree shows on the host.
  debian_tree_mount proc /proc -t proc
  # As on a real system: the web engine's sandbox binds parts of it.
  debian_tree_mount sysfs /sys -t sysfs -o ro
  debian_tree_mount /dev /dev --bind
  mount --make-private "$debian_tree/dev"
  debian_tree_mount /dev/pts /dev/pts --bind
  debian_tree_mount shm /dev/shm -t tmpfs -o mode=1777
}

debian_tree_run() {  # <bash command line> [arguments...]
  # A clean environment: nothing of the host's display, locale or session
  # leaks in. In the background, so that a signal reaches the trap at once
  # rather than when the chroot ends by itself.
  chroot "$debian_tree" /usr/bin/env -i HOME=/root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb CI="${CI:-}" DEBIAN_FRONTEND=noninteractive \
    /bin/bash -c "$1" run "${@:2}" </dev/null &
  wait $!
}
