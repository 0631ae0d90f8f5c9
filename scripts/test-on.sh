#!/usr/bin/env bash
# Builds with warnings as errors and runs every test on another Debian release,
# in a tree of that release made from Debian's archive:
#   scripts/test-on.sh trixie      Debian 13 (scripts/test.sh runs this on Debian 12)
#   scripts/test-on.sh bookworm    Debian 12 (scripts/test.sh runs this on Debian 13)
#   scripts/test-on.sh sid         Debian unstable, on demand
# The tree is kept in $BRISOLO_TREES/RELEASE (/var/cache/brisolo-hud/trees by
# default) and made again when missing; scripts/setup.sh --tests installs the
# tests' packages in it, as on a machine of that release. This checkout's files
# (what git tracks or would add, the fetched font and the tests' ws) are copied
# in; the build folder in the tree is kept between runs. Run as root: it mounts
# and changes root.
#   scripts/test-on.sh trixie COMMAND...   runs that instead, in the copy, in the tree
#                                          (bash -i for a shell)
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "test-on: $*" >&2
  exit 1
}

release=${1:-}
shift || true
case "$release" in
  bookworm | trixie | sid) ;;
  *) fail "give a Debian release: bookworm (12), trixie (13) or sid (unstable)" ;;
esac
[ "$(id -u)" -eq 0 ] || fail "run as root: the tree is entered with its own mounts"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (scripts/setup.sh --tests installs it)"
. scripts/packages.sh
[ -f "$nunito_font" ] ||
  fail "the Nunito font is not fetched yet: run scripts/setup.sh first"

trees=${BRISOLO_TREES:-/var/cache/brisolo-hud/trees}
tree=$trees/$release
# Where the copy goes in the tree: one per checkout that uses the tree at once.
src=${BRISOLO_TREE_COPY:-/root/brisolo-hud}

# The mirror this machine's apt uses, so the tree gets what this machine can reach.
mirror() {
  local uri
  uri=$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
    grep -v security | sed -E 's/^URIs: *//; s/^deb (\[[^]]*\] )?//; s/ .*//' | awk '/\/debian\/?$/ && !n++' || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

if [ ! -f "$tree/etc/brisolo-tree" ]; then
  echo "test-on: making a $release tree in $tree"
  made=$SECONDS
  mkdir -p "$trees"
  rm -rf "$tree.new"
  log=$trees/$release.log
  # Unstable's Release file may be past its date on a mirror that keeps a snapshot.
  mmdebstrap --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' --include=ca-certificates,git,mount \
    "$release" "$tree.new" "$(mirror)" >"$log" 2>&1 ||
    fail "mmdebstrap could not make the tree ($(grep -m1 '^E: ' "$log" || tail -n 1 "$log")); all of its output is in $log"
  echo "$release" >"$tree.new/etc/brisolo-tree"
  rm -rf "$tree"
  mv "$tree.new" "$tree"
  echo "test-on: the tree made in $((SECONDS - made)) s"
fi

# This checkout into the tree; the build folders stay for a quicker next run.
mkdir -p "$tree$src"
find "$tree$src" -mindepth 1 -maxdepth 1 ! -name 'build-*' -exec rm -rf {} +
{
  git ls-files -z --cached --others --exclude-standard
  find "$nunito" -type f -print0
  # The tests' ws where setup fetched it here: plain JavaScript, the same on
  # every release, so the tree's setup need not fetch it on every run.
  [ ! -d .deps/tests ] || find .deps/tests -type f ! -name npm.log -print0
} | tar --null -T - -cf - | tar -xf - -C "$tree$src"
cp /etc/resolv.conf "$tree/etc/resolv.conf"

# The packages with the network; the tests in a network of their own, as the
# tree shares this machine's: the feed's port is then the tree's alone, and a
# ride fed outside never reaches a HUD tested inside.
inside="cd $src && s=\$SECONDS && ./scripts/setup.sh --tests && echo \"test-on: the tree's packages in \$((SECONDS - s)) s\" && exec unshare --net sh -c 'ip link set lo up && exec ./scripts/test.sh --here'"
(($#)) && inside="cd $src && exec $(printf '%q ' "$@")"

# A mount namespace of its own: the mounts end with it, whatever happens. The
# tree becomes the root by pivot_root, not chroot, so tests that make user
# namespaces (the offline first run) can do so there too.
echo "test-on: the tests on $release ($(. "$tree/etc/os-release" && echo "$PRETTY_NAME"))"
exec unshare --mount --propagation private --fork env TREE="$tree" INSIDE="$inside" bash -euc '
  mount --bind "$TREE" "$TREE"
  mount -t proc proc "$TREE/proc"
  mount --rbind /sys "$TREE/sys"
  mount --rbind /dev "$TREE/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$TREE/tmp"
  # As a booted system has it; mutter will not make it.
  mkdir -m 1777 "$TREE/tmp/.X11-unix"
  mount -t tmpfs -o mode=0755 tmpfs "$TREE/run"
  mkdir -p "$TREE/.old-root"
  cd "$TREE"
  pivot_root . .old-root
  umount -l /.old-root
  rmdir /.old-root
  exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" CI="${CI:-}" bash -c "$INSIDE"
'
