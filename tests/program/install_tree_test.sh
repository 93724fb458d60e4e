#!/usr/bin/env bash
# cmake --install --strip (the README's command) into a DESTDIR with the prefix /usr, as a
# package build does, then checks the tree (check_tree.sh).
#
#   install_tree_test.sh CMAKE BUILD_DIR SOURCE_DIR TELVO
set -euo pipefail
cmake=$1 build=$2 source=$3 telvo=$4
tmp=$(mktemp -d "${TMPDIR:-/tmp}/telvo-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
DESTDIR="$tmp/dest" "$cmake" --install "$build" --strip --prefix /usr >"$tmp/log" ||
  { cat "$tmp/log" >&2; exit 1; }
"$(dirname "$0")/check_tree.sh" "$tmp/dest" "$source" "$telvo"
