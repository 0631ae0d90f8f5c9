#!/usr/bin/env bash
# What the two commands install, on a machine whose package tools are stand-ins:
# scripts/run.sh asks for what building and running needs and for none of the
# tests' packages; scripts/test.sh after it asks for the tests' packages alone;
# on a fresh machine scripts/test.sh asks for both; a second run of either asks
# for nothing and says nothing. On a release that lacks a package the tests use
# where offered (trayer), nothing asks for it, nor updates the lists for it again. Nothing is installed and nothing is fetched:
# apt-get only writes down what it is asked for, dpkg-query answers from that
# list, and the build stops at a stand-in cmake.
#   package_sets.sh SOURCE_DIR
set -uo pipefail
src=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# What a rider's machine must get, and what only the tests may bring: setup's
# own lists, and the font where setup puts it.
. "$src/scripts/packages.sh"
run_set=("${run_packages[@]}")
test_only=("${test_packages[@]}" "${test_packages_where_offered[@]}")
lacking=("${test_packages_where_offered[@]}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
export PACKAGE_SETS_STATE=$work/state
mkdir -p "$bin"

# dpkg-query -W -f=FORMAT PACKAGE...: each package the stand-in apt-get has
# installed in FORMAT, as the real one does; status 1 if any is not.
cat >"$bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
format='${Package}\n' status=0
for arg; do
  case $arg in
    -f=* | --showformat=*) format=${arg#*=} ;;
    -*) ;;
    *)
      if grep -qx -- "$arg" "$PACKAGE_SETS_STATE/installed"; then
        line=${format//'${Package}'/$arg}
        line=${line//'${Status}'/install ok installed}
        printf '%b' "$line"
      else
        echo "dpkg-query: no packages found matching $arg" >&2
        status=1
      fi
      ;;
  esac
done
exit "$status"
EOF
# apt-get: writes down each call; "install" marks its packages installed.
cat >"$bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$PACKAGE_SETS_STATE/apt-get.log"
install=false
for arg; do
  case $arg in
    install) install=true ;;
    -*) ;;
    *) ! $install || echo "$arg" >>"$PACKAGE_SETS_STATE/installed" ;;
  esac
done
EOF
# apt-cache policy PACKAGE: a candidate for each, but those the release lacks.
cat >"$bin/apt-cache" <<'EOF'
#!/usr/bin/env bash
[ "$1" = policy ] || exit 1
echo "$2:"
echo "  Installed: (none)"
if grep -qx -- "$2" "$PACKAGE_SETS_STATE/lacking" 2>/dev/null; then
  echo "  Candidate: (none)"
else
  echo "  Candidate: 1.0-1"
fi
EOF
cat >"$bin/sudo" <<'EOF'
#!/usr/bin/env bash
exec "$@"
EOF
# npm: the font is in place, so the only fetch is the tests' ws; it writes down
# each call and lays ws's package.json where --prefix says, as an install does.
# cmake ends the build at its start.
cat >"$bin/npm" <<'EOF'
#!/usr/bin/env bash
echo "npm $*" >>"$PACKAGE_SETS_STATE/npm.log"
prefix=. package=""
while (($#)); do
  case $1 in
    --prefix) prefix=$2 && shift ;;
    -*) ;;
    *) package=$1 ;;
  esac
  shift
done
[[ $package == ws@* ]] || exit 1
mkdir -p "$prefix/node_modules/ws"
printf '{\n  "name": "ws",\n  "version": "%s",\n  "main": "index.js"\n}\n' "${package#ws@}" >"$prefix/node_modules/ws/package.json"
EOF
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$PACKAGE_SETS_STATE/cmake.log"
exit 1
EOF
chmod +x "$bin"/*

# A fresh machine: nothing installed, a fresh copy of the scripts.
fresh() {
  rm -rf "$PACKAGE_SETS_STATE" "$work/tree"
  mkdir -p "$PACKAGE_SETS_STATE" "$work/tree"
  : >"$PACKAGE_SETS_STATE/installed"
  cp -r "$src/scripts" "$work/tree/"
  # test.sh starts the other release's tree beside its build: not here.
  printf '#!/usr/bin/env bash\necho "test-on $*" >>"$PACKAGE_SETS_STATE/test-on.log"\n' >"$work/tree/scripts/test-on.sh"
  local font=$work/tree/$nunito_font
  mkdir -p "$(dirname "$font")"
  : >"$font"
}

# run NAME SCRIPT [ARG...]: runs it; $asked is what it asked apt-get to install,
# $fetched what it asked npm, $out its output.
run() {
  local name=$1 script=$2
  shift 2
  rm -f "$PACKAGE_SETS_STATE/apt-get.log" "$PACKAGE_SETS_STATE/cmake.log" "$PACKAGE_SETS_STATE/npm.log"
  out=$(PATH="$bin:$PATH" "$work/tree/scripts/$script" "$@" 2>&1 </dev/null)
  echo "== $name"
  echo "$out"
  asked=$(sed -n 's/^install //p' "$PACKAGE_SETS_STATE/apt-get.log" 2>/dev/null | tr ' ' '\n' | grep -v '^-')
  fetched=$(cat "$PACKAGE_SETS_STATE/npm.log" 2>/dev/null)
  [ -s "$PACKAGE_SETS_STATE/cmake.log" ] || fail "$name: it stopped before the build"
}

# fetches_ws NAME: asked npm for one thing, the tests' ws at a pinned version,
# into a folder of its own under .deps.
fetches_ws() {
  grep -qxE 'npm install --prefix \.deps/[^ ]+ .* ws@[0-9]+\.[0-9]+\.[0-9]+' <<<"$fetched" &&
    [ "$(wc -l <<<"$fetched")" -eq 1 ] ||
    fail "$1: did not ask npm for the tests' ws alone, at a pinned version, into a folder of its own: ${fetched:-nothing}"
}

# asks NAME yes|no PACKAGE...: whether each of them was asked for.
asks() {
  local name=$1 want=$2 p
  shift 2
  for p; do
    if grep -qx -- "$p" <<<"$asked"; then
      [ "$want" = yes ] || fail "$name: asked for $p"
    else
      [ "$want" = no ] || fail "$name: did not ask for $p"
    fi
  done
}

# quiet NAME: asked apt-get and npm nothing at all and said nothing of packages.
quiet() {
  [ ! -e "$PACKAGE_SETS_STATE/apt-get.log" ] || fail "$1: called apt-get: $(cat "$PACKAGE_SETS_STATE/apt-get.log")"
  [ -z "$fetched" ] || fail "$1: called $fetched"
  ! grep -q '^setup:' <<<"$out" || fail "$1: setup spoke: $(grep '^setup:' <<<"$out")"
}

fresh
run "run.sh --demo, fresh" run.sh --demo
asks "run.sh --demo, fresh" yes "${run_set[@]}"
asks "run.sh --demo, fresh" no "${test_only[@]}"
grep -qx "setup: installing packages: .*" <<<"$out" || fail "run.sh --demo, fresh: no line saying what it installs"
[ -z "$fetched" ] || fail "run.sh --demo, fresh: called $fetched"
run "run.sh again" run.sh
quiet "run.sh again"
run "test.sh after run.sh" test.sh
asks "test.sh after run.sh" yes "${test_only[@]}"
asks "test.sh after run.sh" no "${run_set[@]}"
fetches_ws "test.sh after run.sh"
run "test.sh again" test.sh
quiet "test.sh again"
run "run.sh after test.sh" run.sh --demo
quiet "run.sh after test.sh"

fresh
run "test.sh, fresh" test.sh
asks "test.sh, fresh" yes "${run_set[@]}" "${test_only[@]}"
fetches_ws "test.sh, fresh"

# What it says it would install is what it installs: the tests' tools are
# checked against that list (install_set.sh). The stand-in npm is there.
printed=$(PATH="$bin:$PATH" "$work/tree/scripts/setup.sh" --tests --print-packages | grep -vx npm | sort)
[ "$printed" = "$(sort <<<"$asked")" ] ||
  fail "test.sh, fresh: --print-packages differs from what it installed: $(diff <(echo "$printed") <(sort <<<"$asked") | grep '^[<>]' | tr '\n' ' ')"

# A release without what the tests use where offered (Debian unstable has no trayer).
fresh
printf '%s\n' "${lacking[@]}" >"$PACKAGE_SETS_STATE/lacking"
run "test.sh, fresh, without ${lacking[*]}" test.sh
offered_only=()
for p in "${test_only[@]}"; do [[ " ${lacking[*]} " == *" $p "* ]] || offered_only+=("$p"); done
asks "test.sh, fresh, without ${lacking[*]}" yes "${run_set[@]}" "${offered_only[@]}"
asks "test.sh, fresh, without ${lacking[*]}" no "${lacking[@]}"
run "test.sh again, without ${lacking[*]}" test.sh
quiet "test.sh again, without ${lacking[*]}"

exit "$failed"
