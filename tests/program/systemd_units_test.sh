#!/usr/bin/env bash
# systemd-analyze verify on the example service and timer. It needs no running systemd, but it
# checks that ExecStart= names an executable: the copies verified here start the built program
# instead of /usr/bin/telvo. --man=no: the manual page is not installed where man looks.
# Exits 77 (skipped) without systemd-analyze (scripts/install-deps --tests installs systemd).
#
#   systemd_units_test.sh SOURCE_DIR TELVO
set -euo pipefail
source=$1 telvo=$2
command -v systemd-analyze >/dev/null || { echo "systemd-analyze missing"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/telvo-units-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cp "$source/examples/systemd/telvo.service" "$source/examples/systemd/telvo.timer" "$tmp/"
grep -q '^ExecStart=/usr/bin/telvo ' "$tmp/telvo.service" || { echo "FAIL: ExecStart=" >&2; exit 1; }
# The unit waits for the mounts of every host directory it sets.
mounts=" $(sed -n 's/^RequiresMountsFor=//p' "$tmp/telvo.service") "
for name in OMBPATH GTPATH TELVO_DRIVE_C; do
  dir=$(sed -n "s/^Environment=$name=//p" "$tmp/telvo.service")
  [[ -n "$dir" && "$mounts" == *" $dir "* ]] ||
    { echo "FAIL: RequiresMountsFor= lacks $name's directory ($dir)" >&2; exit 1; }
done
sed -i "s|^ExecStart=/usr/bin/telvo |ExecStart=$telvo |" "$tmp/telvo.service"
if ! out=$(systemd-analyze verify --man=no "$tmp/telvo.service" "$tmp/telvo.timer" 2>&1) ||
  [[ -n "$out" ]]; then
  echo "FAIL: systemd-analyze verify: $out" >&2
  exit 1
fi
echo "telvo.service and telvo.timer verified"
