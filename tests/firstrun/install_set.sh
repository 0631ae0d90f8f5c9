#!/usr/bin/env bash
# What scripts/setup.sh --tests installs on a machine that has nothing brings
# every tool the tests use (tests/tools.txt), on this release, by Debian's own
# package lists and resolver. apt-get resolves setup's packages against an empty
# package state, without recommends, as setup installs them; each tool is found
# on this machine and the package that owns it here must be in what apt-get
# would install, or be one that every Debian system has (Priority: required).
# A tool the release does not package (tools.txt names its package) is not
# needed. Nothing is installed. Run after apt-get update, as setup.sh leaves it.
#   install_set.sh SOURCE_DIR
set -uo pipefail
src=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The candidate version of a package in this release's lists, empty if none.
candidate() {
  "$src/scripts/setup.sh" --offered "$1" || true
}

# The same answer every time: setup asks apt-cache what the release offers, and
# a reading of that which races with apt-cache's writing answers now and then.
for i in 1 2 3 4 5; do
  "$src/scripts/setup.sh" --tests --print-packages >"$work/packages.$i" || {
    echo "FAIL: scripts/setup.sh --tests --print-packages failed"
    exit 1
  }
  cmp -s "$work/packages.1" "$work/packages.$i" ||
    fail "scripts/setup.sh --tests --print-packages answered differently: $(diff "$work/packages.1" "$work/packages.$i" | grep '^[<>]' | tr '\n' ' ')"
done
mv "$work/packages.1" "$work/packages"
: >"$work/status"
mapfile -t packages <"$work/packages"
if ! apt-get install -s -o Dir::State::status="$work/status" -o Debug::NoLocking=1 \
  -o APT::Install-Recommends=false "${packages[@]}" >"$work/resolved" 2>&1; then
  echo "FAIL: apt-get cannot resolve setup's packages from nothing: $(grep -m1 '^E: ' "$work/resolved")"
  exit 1
fi
sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/resolved" | sort -u >"$work/installs"
echo "setup.sh --tests asks for ${#packages[@]} packages; from nothing apt-get installs $(wc -l <"$work/installs")"

# The package that owns FILE on this machine, through usr-merged paths too.
owner() {
  local file=$1 alt
  case $file in
    /usr/*) alt=${file#/usr} ;;
    *) alt=/usr$file ;;
  esac
  dpkg-query -S "$file" 2>/dev/null || dpkg-query -S "$alt" 2>/dev/null
}

checked=0
while read -r tool package version; do
  [ -n "$tool" ] && [ "${tool:0:1}" != "#" ] || continue
  if [ -n "$package" ]; then
    have=$(candidate "$package")
    if [ -z "$have" ] || { [ -n "$version" ] && ! dpkg --compare-versions "$have" ge "$version"; }; then
      echo "not needed here: $tool (this release offers ${package} ${have:-in no version})"
      continue
    fi
  fi
  if [[ $tool == */* ]]; then
    paths=("$tool")
    [ -e "$tool" ] || { fail "$tool is not on this machine"; continue; }
  else
    mapfile -t paths < <(type -ap "$tool")
    ((${#paths[@]})) || { fail "$tool is not on this machine"; continue; }
  fi
  # The first copy a package owns: one of this machine's own in /usr/local
  # (a stand-in that hands over to Debian's) is not what a new machine has.
  owners=""
  for path in "${paths[@]}"; do
    # The file itself, past the alternatives' links.
    real=$(readlink -f "$path")
    owners=$(owner "$real" || owner "$path") && break
  done
  [ -n "$owners" ] || { fail "$tool (${paths[*]}) belongs to no package here"; continue; }
  found=false
  for p in $(sed 's/: .*//; s/, / /g' <<<"$owners"); do
    p=${p%%:*}
    if grep -qx -- "$p" "$work/installs" ||
      [ "$(dpkg-query -W -f='${Priority}' "$p" 2>/dev/null)" = required ]; then
      found=true
    fi
  done
  $found || fail "$tool comes from $(sed 's/: .*//' <<<"$owners"), which scripts/setup.sh --tests would not install on a machine that has nothing"
  checked=$((checked + 1))
done <"$src/tests/tools.txt"
echo "$checked tools checked"
exit "$failed"
