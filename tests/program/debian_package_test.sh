#!/usr/bin/env bash
# cpack -G DEB into a temporary directory, then checks the package: its name
# telvo_VERSION~beta_ARCH.deb, its control fields (Depends from dpkg-shlibdeps), the changelog's
# latest entry naming the package's version, and the files it holds (check_tree.sh).
# Exits 77 (skipped) without dpkg-deb and dpkg-shlibdeps (scripts/install-deps installs dpkg-dev).
#
#   debian_package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION TELVO
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4 telvo=$5
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || {
  echo "dpkg-deb or dpkg-shlibdeps missing: apt-get install dpkg-dev"
  exit 77
}
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/telvo-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

(cd "$build" && "$cpack" -G DEB -B "$tmp/out" >"$tmp/log" 2>&1) || { cat "$tmp/log" >&2; exit 1; }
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
