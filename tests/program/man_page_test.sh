#!/usr/bin/env bash
# The manual page: mandoc -Tlint -W warning reports nothing, its footer names the version that
# --version prints, and every exit status the program has (src/platform/process/run_error.h) is in its
# EXIT STATUS section and in the --help text.
# Exits 77 (skipped) without mandoc (scripts/install-deps --tests installs it).
#
#   man_page_test.sh SOURCE_DIR TELVO
set -euo pipefail
source=$1 telvo=$2
page="$source/man/telvo.1"
command -v mandoc >/dev/null || { echo "mandoc missing: apt-get install mandoc"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

lint=$(mandoc -Tlint -W warning "$page" 2>&1) || fail "mandoc -Tlint: $lint"
[[ -z "$lint" ]] || fail "mandoc -Tlint: $lint"

statuses=$(sed -n 's/^ *kExit[A-Za-z]* = \([0-9]*\),.*/\1/p' "$source/src/platform/process/run_error.h")
[[ -n "$statuses" ]] || fail "no exit statuses found in run_error.h"
man_items=$(sed -n '/^\.Sh EXIT STATUS/,/^\.Sh /s/^\.It //p' "$page")
help_items=$("$telvo" --help | sed -n '/^Exit status:/,/^$/s/^  \([0-9][0-9, +N]*\) .*/\1/p')
for status in $statuses; do
  grep -Eq "(^|[ ,])$status( |,|$)" <<<"$man_items" || fail "exit status $status not in the manual"
  grep -Eq "(^|[ ,])$status( |,|$)" <<<"$help_items" || fail "exit status $status not in --help"
done
# The header and footer name the program and its version as --version's first line does, not the
# "BSD General Commands Manual" of an empty .Os.
version=$("$telvo" --version | sed -n 1p)
footer=$(mandoc -Tutf8 "$page" | sed 's/.\x08//g' | grep -v '^ *$' | tail -n 1)
[[ "$footer" == "$version "*"$version" ]] || fail "footer '$footer' does not name '$version'"
header=$(mandoc -Tutf8 "$page" | sed 's/.\x08//g' | sed -n 1p)
[[ "$header" != *BSD* ]] || fail "header '$header' names BSD"
echo "manual page clean; exit statuses documented: $(echo $statuses)"
