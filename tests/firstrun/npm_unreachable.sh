#!/usr/bin/env bash
# The first run on a machine with the packages in place that cannot reach the
# npm registry: scripts/run.sh --demo in a fresh copy of the scripts, inside a
# network namespace with no route at all, says it is fetching the font, then
# ends with one line naming the registry it could not reach and the way out,
# and status 1. Once with npm's own registry, once with one set by the user.
# Then scripts/setup.sh --tests there, with the font in place: it says it is
# fetching the tests' ws, then the same kind of line, and status 1.
#   npm_unreachable.sh SOURCE_DIR
set -uo pipefail
src=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# CI installs these with the rest; missing is a failure.
for tool in unshare npm; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup.sh --tests installs it)"; exit 1; }
done

# Where setup looks for the font.
. "$src/scripts/packages.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run; $1 names it, $2 is a registry to set or empty for npm's own.
check() {
  local name=$1 set_registry=$2 tree=$work/$1 registry out status=0
  mkdir -p "$tree/home"
  cp -r "$src/scripts" "$tree/"
  # A new user's npm: no cache it could fall back on, no settings of its own.
  local env=(HOME="$tree/home" npm_config_cache="$tree/home/.npm")
  [ -z "$set_registry" ] || env+=(npm_config_registry="$set_registry")
  registry=$(env "${env[@]}" npm config get registry)
  [ -z "$set_registry" ] || [ "$registry" = "$set_registry" ] || fail "$name: npm took $registry, not $set_registry"

  out=$(env "${env[@]}" unshare --map-root-user --net "$tree/scripts/run.sh" --demo 2>&1 </dev/null) || status=$?
  echo "== $name: status $status"
  echo "$out"
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
  local want=(
    "setup: fetching the Nunito font"
    "setup: could not reach the npm registry $registry; the build needs the Nunito font from it once: connect to the network (or choose a registry you can reach with npm config set registry URL) and run again"
  )
  [ "$out" = "$(printf '%s\n' "${want[@]}")" ] || fail "$name: the output is not the two lines: ${want[*]}"
  [ ! -e "$tree/build" ] || fail "$name: it went on to build"
}

check default ""
check user-registry "https://npm.brisolo.invalid/"

# The tests' own fetch, on a machine that has the tests' packages (as CI's has
# here) and the font.
tree=$work/tests
mkdir -p "$tree/home" "$(dirname "$tree/$nunito_font")"
cp -r "$src/scripts" "$tree/"
: >"$tree/$nunito_font"
env=(HOME="$tree/home" npm_config_cache="$tree/home/.npm")
registry=$(env "${env[@]}" npm config get registry)
status=0
out=$(env "${env[@]}" unshare --map-root-user --net "$tree/scripts/setup.sh" --tests 2>&1 </dev/null) || status=$?
echo "== tests' ws: status $status"
echo "$out"
[ "$status" -eq 1 ] || fail "tests' ws: status $status, not 1"
version=$(sed -n 's/^setup: fetching npm.s ws \([0-9.]*\)$/\1/p' <<<"$out")
[ -n "$version" ] || version=VERSION
want=(
  "setup: fetching npm's ws $version"
  "setup: could not reach the npm registry $registry; the tests need npm's ws $version from it once: connect to the network (or choose a registry you can reach with npm config set registry URL) and run again"
)
[ "$out" = "$(printf '%s\n' "${want[@]}")" ] || fail "tests' ws: the output is not the two lines: ${want[*]}"
exit "$failed"
