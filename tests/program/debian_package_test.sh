#!/usr/bin/env bash
# The Debian package, from CPack's DEB generator, made from the binaries already built: they are
# installed (cmake --install --strip, which builds nothing) into a temporary directory, and cpack
# packs that directory, with the build's own CPack settings, instead of installing the project
# itself (which would first build the tree, under a suite running from it). Checks that no file
# of the build changed, then the package: its name telvo_VERSION~beta_ARCH.deb, its control
# fields (Depends from dpkg-shlibdeps), the changelog's latest entry naming the package's
# version, and the files it holds (check_tree.sh).
# Exits 77 (skipped) without dpkg-deb and dpkg-shlibdeps (scripts/install-deps installs dpkg-dev).
#
#   debian_package_test.sh CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION TELVO
set -euo pipefail
cmake=$1 cpack=$2 build=$3 source=$4 version=$5 telvo=$6
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || {
  echo "dpkg-deb or dpkg-shlibdeps missing: apt-get install dpkg-dev"
  exit 77
}
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/telvo-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# What a build or a new configuration of the tree would change: the program, the cache and the
# build system's files, by modification time to the nanosecond.
built() {
  local file
  for file in "$telvo" "$build"/{CMakeCache.txt,Makefile,build.ninja}; do
    [[ -e $file ]] && stat --format='%n %.9Y' "$file"
  done
  return 0
}
before=$(built)

DESTDIR="$tmp/stage" "$cmake" --install "$build" --strip --prefix /usr >"$tmp/log" ||
  { cat "$tmp/log" >&2; exit 1; }
cat >"$tmp/config.cmake" <<CONFIG
include("$build/CPackConfig.cmake")
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "$tmp/stage;.")
CONFIG
"$cpack" --config "$tmp/config.cmake" -G DEB -B "$tmp/out" >"$tmp/log" 2>&1 ||
  { cat "$tmp/log" >&2; exit 1; }
[[ $(built) == "$before" ]] || fail "the build tree changed: $(diff <(echo "$before") <(built))"
deb="$tmp/out/telvo_${version}~beta_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || fail "no $deb: $(ls "$tmp/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == telvo ]] || fail "Package: $(field Package)"
[[ $(field Version) == "${version}~beta" ]] || fail "Version: $(field Version)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
for lib in libc6 libstdc++6 libtinfo6 liblzma5; do
  [[ ", $(field Depends)" == *", $lib ("* ]] || fail "Depends lacks $lib: $(field Depends)"
done
(($(field Description | wc -l) > 3)) || fail "no extended description"

dpkg-deb -x "$deb" "$tmp/root"
[[ $(gzip -dc "$tmp/root/usr/share/doc/telvo/changelog.gz" | head -n 1) == \
  "telvo (${version}~beta) "* ]] || fail "the changelog's latest entry is not version ${version}~beta"
"$(dirname "$0")/check_tree.sh" "$tmp/root" "$source" "$telvo"
