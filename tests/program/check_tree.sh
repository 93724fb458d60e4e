#!/usr/bin/env bash
# Checks an installed telvo below ROOT (a DESTDIR with the prefix /usr, or an unpacked package)
# against the source tree: exactly the expected files, 0644 or 0755 (as executable as in the
# source), every directory 0755; the program stripped; the manual page and changelog
# gzip-compressed without a time stamp; the documents and examples as in the source, every
# relative link of the README to a file that is there; the program's version line as TELVO's.
#
#   check_tree.sh ROOT SOURCE_DIR TELVO
set -euo pipefail
root=$1 source=$2 telvo=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
doc=usr/share/doc/telvo

expected=$(
  {
    echo "755 usr/bin/telvo"
    echo "644 usr/share/man/man1/telvo.1.gz"
    echo "644 $doc/README.md"
    echo "644 $doc/changelog.gz"
    echo "644 $doc/copyright"
    (cd "$source/doc" && find . -type f ! -name changelog ! -name copyright \
      -printf "644 $doc/doc/%P\n")
    (cd "$source/examples" && find . -type f ! -name .gitattributes -printf '%P\n') |
      while read -r path; do
        if [[ -x "$source/examples/$path" ]]; then mode=755; else mode=644; fi
        echo "$mode $doc/examples/$path"
      done
  } | sort
)
actual=$(cd "$root" && find . -type f -printf '%m %P\n' | sort)
[[ "$actual" == "$expected" ]] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
wrong_dirs=$(cd "$root" && find . -type d ! -perm 755 -printf '%m %P\n')
[[ -z "$wrong_dirs" ]] || fail "directories not 0755: $wrong_dirs"

# name.gz holds source, compressed with no time stamp (bytes 4 to 7 of the header zero).
check_gzipped() {
  local gz="$root/$1" source_file=$2
  cmp -s <(gzip -dc "$gz") "$source_file" || fail "$1 is not $source_file"
  [[ $(od -An -tx1 -j4 -N4 "$gz" | tr -d ' \n') == 00000000 ]] || fail "$1 has a time stamp"
}
check_gzipped usr/share/man/man1/telvo.1.gz "$source/man/telvo.1"
check_gzipped "$doc/changelog.gz" "$source/doc/changelog"
cmp -s "$root/$doc/README.md" "$source/README.md" || fail "README.md differs"
diff -r -x .gitattributes "$source/examples" "$root/$doc/examples" >/dev/null || fail "examples differ"
cmp -s "$root/$doc/copyright" "$source/doc/copyright" || fail "copyright differs"
(cd "$source/doc" && find . -type f ! -name changelog ! -name copyright -printf '%P\n') |
  while read -r path; do
    cmp -s "$source/doc/$path" "$root/$doc/doc/$path" || fail "$doc/doc/$path differs from doc/$path"
  done
# The README's links to files (doc/message-base.md, the pictures) hold where it is installed.
grep -oE '\]\([^)#:]+[)#]' "$root/$doc/README.md" | sed -E 's/^\]\(//; s/.$//' | sort -u |
  while read -r link; do
    [[ -e "$root/$doc/$link" ]] || fail "the installed README links $link, which is not there"
  done
# Stripped, as the Debian package's: no symbol table, no debug information.
if command -v readelf >/dev/null; then
  ! readelf -S "$root/usr/bin/telvo" | grep -qE '\.(symtab|debug_info)' ||
    fail "usr/bin/telvo is not stripped"
fi

[[ $("$root/usr/bin/telvo" --version) == $("$telvo" --version) ]] || fail "installed telvo --version"
# The installed demo runs the telvo installed beside it, with nothing of it on PATH, and says where
# it leaves its host.
demo_tmp=$(mktemp -d "${TMPDIR:-/tmp}/telvo-demo-test-XXXXXX")
demo_out=$(TMPDIR="$demo_tmp" PATH=/usr/bin:/bin "$root/$doc/examples/demo.sh" 123/045 2>&1) ||
  { rm -rf "$demo_tmp"; fail "installed demo.sh: $demo_out"; }
host=$(find "$demo_tmp" -mindepth 1 -maxdepth 1 -name 'telvo-demo-*')
rm -rf "$demo_tmp"
grep -q "^telvo NOW 123/045: exit status 0$" <<<"$demo_out" || fail "installed demo.sh: $demo_out"
grep -qF "The sample host stays in $host (remove it with: rm -rf '$host')" <<<"$demo_out" ||
  fail "installed demo.sh does not say where its host stays: $demo_out"
echo "installed tree below $root is complete"
