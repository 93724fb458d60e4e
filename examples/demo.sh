#!/usr/bin/env bash
# Runs TELVO once on a fresh copy of the sample host, in this terminal, and shows the message
# base before and after and the messages it wrote (converted from code page 437 to UTF-8).
#
#   examples/demo.sh [TARGET...]      default targets: 123/045 234/567 456/999
#
# In the source tree it builds build/telvo first; installed (PREFIX/share/doc/telvo/examples) it
# runs the telvo installed beside it, PREFIX/bin/telvo, whether or not PREFIX/bin is on PATH (else
# the telvo on PATH). The sample host it makes stays in $TMPDIR (or /tmp), named at the end.
set -euo pipefail
examples="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$examples/.." && pwd)"
if [[ -f "$repo/CMakeLists.txt" ]]; then
  telvo="$repo/build/telvo"
  "$repo/scripts/install-deps"
  echo "demo.sh: building build/telvo (about half a minute the first time)..."
  (cd "$repo" && cmake --preset default >/dev/null && cmake --build --preset default --target telvo >/dev/null)
  echo "demo.sh: built $telvo"
elif [[ -x "$examples/../../../../bin/telvo" ]]; then
  telvo="$(cd "$examples/../../../../bin" && pwd)/telvo"  # PREFIX/share/doc/telvo/examples
else
  telvo="$(command -v telvo)" || { echo "demo.sh: telvo is not installed" >&2; exit 1; }
fi

root="$(mktemp -d "${TMPDIR:-/tmp}/telvo-demo-XXXXXX")"
cp -R "$examples/drive_c/." "$root/"
/usr/bin/python3 "$examples/make_sample_host.py" "$root"

# The host's GTMDIR.BBS and the text list name DOS paths on drive C:, which stands for $root.
export TELVO_DRIVE_C="$root"
export OMBPATH="$root/TELVO"
export GTPATH="$root/GT"
targets=("$@")
((${#targets[@]})) || targets=(123/045 234/567 456/999)

area="$root/GT/MAIN"
declare -A sizes
for file in "$area"/GTMSGS/*.MES; do sizes[$file]=$(stat -c %s "$file"); done
ctl_before=$(stat -c %s "$area/MESSAGE.CTL")

status=0
"$telvo" NOW "${targets[@]}" || status=$?

echo "telvo NOW ${targets[*]}: exit status $status"
echo "MESSAGE.CTL: $ctl_before bytes before, $(stat -c %s "$area/MESSAGE.CTL") after"
for file in "$area"/GTMSGS/*.MES; do
  old=${sizes[$file]:-0}
  (($(stat -c %s "$file") > old)) || continue
  echo "----- what was appended to ${file#"$root/"}, code page 437 shown as UTF-8:"
  # 18 hex opens each message; the PC shows it as an up arrow.
  tail -c +$((old + 1)) "$file" | iconv -f CP437 -t UTF-8 | tr -d '\r' | sed 's/\x18/↑/'
done
echo "The sample host stays in $root (remove it with: rm -rf '$root')"
exit "$status"
