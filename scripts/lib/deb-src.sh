#!/usr/bin/env bash
# Fetches and unpacks a Debian source package with `apt-get source` from the
# machine's own package registry. The deb-src entries are made from the
# machine's apt sources, both the one-line format (sources.list, *.list) and
# the deb822 format (*.sources), and live in a private apt configuration: the
# machine's own sources and package lists stay as they are.
#
#   deb-src.sh fetch <source package> <folder>
#       unpacks the package's newest version into a new subfolder of <folder>
#       and prints that subfolder's path
#   deb-src.sh entries
#       prints the derived entries: the one-line ones, then the deb822 ones
set -euo pipefail

# Where this machine's apt reads its sources (APT_CONFIG can point elsewhere).
apt_sources() {
  local list parts
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  source_list="$list"
  source_parts="${parts%/}"
}

# Every enabled binary or source entry of the one-line format, as a deb-src
# entry with the same options, address, suite and components.
one_line_entries() {
  local files=()
  [ -f "$source_list" ] && files+=("$source_list")
  for f in "$source_parts"/*.list; do [ -f "$f" ] && files+=("$f"); done
  [ ${#files[@]} -eq 0 ] && return 0
  sed -n -E 's/^[[:space:]]*deb(-src)?[[:space:]]+/deb-src /p' "${files[@]}" |
    sed -E 's/[[:space:]]*#.*$//' | sort -u
}

# Every enabled stanza of the deb822 format whose types include deb or
# deb-src, with its types made deb-src; its other fields (addresses, suites,
# components, keys, options) as they are. Comments and Enabled go.
deb822_entries() {
  local files=()
  for f in "$source_parts"/*.sources; do [ -f "$f" ] && files+=("$f"); done
  [ ${#files[@]} -eq 0 ] && return 0
  awk '
    function flush() {
      if (n > 0 && types ~ /(^|[ \t])deb(-src)?([ \t]|$)/ && enabled !~ /^[ \t]*[Nn][Oo][ \t]*$/) {
        if (printed++) print ""
        print "Types: deb-src"
        for (i = 1; i <= n; i++) print kept[i]
      }
      n = 0; types = ""; enabled = ""; field = ""
    }
    FNR == 1 { flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ {                     # a continuation of the field above
      if (field == "types") types = types " " $0
      else if (field == "enabled") enabled = enabled $0
      else kept[++n] = $0
      next
    }
    {
      name = tolower(substr($0, 1, index($0, ":") - 1))
      value = substr($0, index($0, ":") + 1)
      field = name
      if (name == "types") types = value
      else if (name == "enabled") enabled = value
      else kept[++n] = $0
    }
    END { flush() }
  ' "${files[@]}"
}

# apt-get with the private sources, lists and caches under $apt_dir.
private_apt() {
  apt-get -q \
    -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}

fetch() {
  local package="$1" folder="$2" before after tree
  apt_sources
  apt_dir="$(mktemp -d)"
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  one_line_entries >"$apt_dir/sources.list"
  deb822_entries >"$apt_dir/sources.list.d/derived.sources"
  if ! grep -q . "$apt_dir/sources.list" "$apt_dir/sources.list.d/derived.sources"; then
    echo "deb-src: no apt sources found in $source_list or $source_parts" >&2
    exit 1
  fi
  # apt downloads as its own unprivileged user where it can.
  chmod 0755 "$apt_dir"
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  fi
  # A registry without source indices fails its part of the update; what
  # matters is whether the package can be fetched after it.
  private_apt update >"$apt_dir/update.log" 2>&1 || true

  mkdir -p "$folder"
  before="$(find "$folder" -mindepth 1 -maxdepth 1 -type d | sort)"
  if ! (cd "$folder" && private_apt source "$package" >"$apt_dir/source.log" 2>&1); then
    cat "$apt_dir/update.log" "$apt_dir/source.log" >&2
    exit 1
  fi
  after="$(find "$folder" -mindepth 1 -maxdepth 1 -type d | sort)"
  tree="$(comm -13 <(echo "$before") <(echo "$after") | head -n 1)"
  [ -n "$tree" ] || { echo "deb-src: apt-get source unpacked nothing" >&2; cat "$apt_dir/source.log" >&2; exit 1; }
  echo "$tree"
}

case "${1:-}" in
  fetch) fetch "${2:?deb-src: fetch needs a source package}" "${3:?deb-src: fetch needs a folder}" ;;
  entries) apt_sources; one_line_entries; deb822_entries ;;
  *) echo "usage: deb-src.sh fetch <source package> <folder> | entries" >&2; exit 2 ;;
esac
