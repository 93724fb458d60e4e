#!/usr/bin/env bash
# CPU and wall time of a full run: build/telvo NOW with 14 targets on the sample host with a node list of
# 35,000 lines (the targets and the own board at its end, so every look-up reads all of it).
# Standard output is not a terminal, so there is no screen and no pause: what is measured is the
# work itself, the syncs of the message base included. Prints user + system time of the child
# (getrusage) and its wall time, best and median of 7 runs.
#
#   bench/run_cpu.sh [TELVO_BINARY]          default: build/telvo (built when missing)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
telvo="${1:-$repo/build/telvo}"
if [[ ! -x "$telvo" ]]; then
  (cd "$repo" && cmake --preset default >/dev/null && cmake --build --preset default --target telvo)
fi
root="$(mktemp -d "${TMPDIR:-/tmp}/telvo-bench-XXXXXX")"
trap 'rm -rf "$root"' EXIT

/usr/bin/python3 - "$telvo" "$repo" "$root" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time

telvo, repo, root = sys.argv[1:4]
targets = ["123/045", "123/046", "123/101", "123/102", "123/200", "234/010", "234/011",
           "234/020", "234/567", "345/001", "345/002", "345/077", "456/123", "456/999"]
times = []
walls = []
for run in range(7):
    host = os.path.join(root, "run%d" % run)
    shutil.copytree(os.path.join(repo, "examples", "drive_c"), host)
    subprocess.run(["/usr/bin/python3", os.path.join(repo, "examples", "make_sample_host.py"),
                    host, "47", "35000"], check=True)
    env = dict(os.environ, OMBPATH=os.path.join(host, "TELVO"), GTPATH=os.path.join(host, "GT"),
               TELVO_DRIVE_C=host)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    done = subprocess.run([telvo, "NOW"] + targets, env=env, stdout=subprocess.DEVNULL)
    walls.append(time.monotonic() - started)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    assert done.returncode == 0, done.returncode
    size = os.path.getsize(os.path.join(host, "GT", "MAIN", "MESSAGE.CTL"))
    assert size == (47 + 14) * 128, size
    times.append((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime))
lines = sum(1 for _ in open(os.path.join(root, "run0", "GT", "NODELIST.BBS"), "rb"))
print("node list: %d lines; 14 requests; user+sys CPU per run: best %.1f ms, median %.1f ms"
      % (lines, min(times) * 1000, statistics.median(times) * 1000))
print("wall time per run: best %.1f ms, median %.1f ms" % (min(walls) * 1000,
                                                         statistics.median(walls) * 1000))
print("goal: under 100 ms of CPU:", "met" if statistics.median(times) < 0.1 else "NOT met")
PY
