#!/usr/bin/python3
"""What the syncs of a run cost: the wall time of `telvo NOW` with 25 targets on the sample host
with a 10,000-line node list, with its syncs and with them made no-ops (bench/no_sync.cpp,
preloaded), and with 25 targets on a 1,000,000-line list beside one `wc -l` of that list; and
the fdatasync and fsync calls of a run (strace -f -c).

Every run has a fresh copy of the sample host (lookup_scaling.py's: examples/drive_c and
examples/make_sample_host.py, the node list a hard link to the one made for its size, the copy
synced before the run starts), so every run writes the same: 25 messages into the main area.
The 25 targets are all boards the list holds: the 14 named boards but the own one (123/001),
and 11 made-up boards of the list's last thousand lines, given as a list file (/N:), since a
command line holds at most 14. Standard output is a file and TERM is dumb: no screen and no
pauses. Figures are medians of interleaved runs (each build, with and without syncs, and
`wc -l`, in turn). The goals: with syncs within 1.5 times without; on 1,000,000 lines within
2.5 times one `wc -l`, syncs included.

usage: bench/run_syncs.py [--binary PATH] [--before OLD] [--dir DIR] [--runs N] [--preload LIB]

  --binary PATH  the build to measure (default build/telvo, built when missing)
  --before OLD   a second build, measured beside it (for example main's)
  --dir DIR      where the host copies go (default /var/tmp, on disk); on a tmpfs such as
                 /dev/shm syncs cost nothing and the comparison means nothing
  --runs N       runs of each configuration (default 11)
  --preload LIB  the no-sync library (default build-bench/bench/libtelvo_no_sync.so, built
                 with the bench preset when missing)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "bench"))
sys.path.insert(0, os.path.join(REPO, "examples"))
import lookup_scaling  # noqa: E402
from make_sample_host import BOARDS  # noqa: E402

SMALL, LARGE = 10000, 1000000
OWN_BOARD = BOARDS[0][0]
NAMED_TARGETS = [board[0] for board in BOARDS if board[0] != OWN_BOARD]
TARGETS = 25
SYNC_CALLS = ["fdatasync", "fsync", "sync_file_range"]
DEFAULT_PRELOAD = os.path.join(REPO, "build-bench", "bench", "libtelvo_no_sync.so")


def spawn(argv, env, stdout_path, stderr_path):
    """Runs argv with standard input on /dev/null and its output in files; (status, wall s)."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
                0o644),
               (os.POSIX_SPAWN_OPEN, 2, stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
                0o644)]
    started = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), time.monotonic() - started


class SyncBench(lookup_scaling.Bench):
    def __init__(self, root, preload):
        super().__init__(root)
        self.preload = preload
        self.chosen = {}

    def make_template(self, lines):
        super().make_template(lines)
        made_up = lookup_scaling.late_made_up_addresses(self.node_list(lines),
                                                        TARGETS - len(NAMED_TARGETS))
        self.chosen[lines] = NAMED_TARGETS + made_up
        if len(self.chosen[lines]) != TARGETS:
            sys.exit("%d lines: only %d targets" % (lines, len(self.chosen[lines])))

    def run_env(self, host, no_sync):
        env = dict(self.env(host), TERM="dumb")
        env.pop("LD_PRELOAD", None)
        if no_sync:
            env["LD_PRELOAD"] = self.preload
        return env

    def host_for_run(self, lines):
        """A fresh host for a run with the 25 targets; (host, telvo's words)."""
        return self.fresh_host(lines, self.chosen[lines])

    def check(self, host, telvo, words, status):
        errors = os.path.join(self.root, "stderr")
        size = os.path.getsize(os.path.join(host, "GT", "MAIN", "MESSAGE.CTL"))
        if status != 0 or size != (lookup_scaling.MESSAGES + TARGETS) * 128:
            sys.stdout.flush()
            sys.exit("%s %s: status %d, MESSAGE.CTL %d bytes\n%s"
                     % (telvo, " ".join(words), status, size, open(errors).read()))

    def run(self, telvo, lines, no_sync):
        """One run of telvo with the 25 targets on a fresh host; wall s."""
        host, words = self.host_for_run(lines)
        status, wall = spawn([telvo] + words, self.run_env(host, no_sync),
                             os.path.join(self.root, "stdout"), os.path.join(self.root, "stderr"))
        self.check(host, telvo, words, status)
        return wall

    def run_wc(self, lines):
        status, wall = spawn(["/usr/bin/wc", "-l", self.node_list(lines)], dict(os.environ),
                             os.path.join(self.root, "stdout"), os.path.join(self.root, "stderr"))
        if status != 0:
            sys.exit("wc -l failed")
        return wall

    def sync_calls(self, telvo, lines, no_sync):
        """The sync system calls of one run, from strace -f -c: {call: count}."""
        host, words = self.host_for_run(lines)
        summary = os.path.join(self.root, "strace")
        argv = ["strace", "-f", "-c", "-e", "trace=" + ",".join(SYNC_CALLS), "-o", summary,
                "--", telvo] + words
        with open(os.path.join(self.root, "stdout"), "wb") as out:
            done = subprocess.run(argv, env=self.run_env(host, no_sync), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=open(os.path.join(self.root, "stderr"), "wb"))
        self.check(host, telvo, words, done.returncode)
        calls = {call: 0 for call in SYNC_CALLS}
        for line in open(summary):
            fields = line.split()
            # % time, seconds, usecs/call, calls, [errors,] syscall
            if len(fields) >= 5 and fields[3].isdigit() and fields[-1] in calls:
                calls[fields[-1]] += int(fields[3])
        return calls


def build_preload(path):
    if os.path.exists(path):
        return
    if path != DEFAULT_PRELOAD:
        sys.exit("no such library: %s" % path)
    if not os.path.exists(os.path.join(REPO, "build-bench", "CMakeCache.txt")):
        subprocess.run(["cmake", "--preset", "bench"], cwd=REPO, check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "telvo_no_sync"],
                   cwd=REPO, check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", help="the telvo build to measure (default build/telvo)")
    parser.add_argument("--before", help="a second telvo build, measured beside --binary")
    parser.add_argument("--dir", default="/var/tmp", help="where the host copies go")
    parser.add_argument("--runs", type=int, default=11, help="runs of each configuration")
    parser.add_argument("--preload", default=DEFAULT_PRELOAD, help="the no-sync library")
    args = parser.parse_args()

    binary = os.path.abspath(args.binary or os.path.join(REPO, "build", "telvo"))
    if args.binary is None:
        lookup_scaling.build_default(binary)
    builds = [("before", os.path.abspath(args.before)), ("after", binary)] if args.before \
        else [("telvo", binary)]
    for _, telvo in builds:
        if not os.access(telvo, os.X_OK):
            sys.exit("not an executable: %s" % telvo)
    preload = os.path.abspath(args.preload)
    build_preload(preload)

    os.makedirs(args.dir, exist_ok=True)
    root = tempfile.mkdtemp(prefix="telvo-syncs-", dir=args.dir)
    try:
        measure(SyncBench(root, preload), builds, args.runs)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def measure(bench, builds, runs):
    started = time.monotonic()
    for lines in (SMALL, LARGE):
        bench.make_template(lines)
    kind = lookup_scaling.file_system(bench.root)
    print("syncs per run: medians of %d interleaved runs; host copies on %s (%s)"
          % (runs, bench.root, kind))
    if kind == "tmpfs":
        print("  (a tmpfs: syncs cost nothing there)")
    for label, telvo in builds:
        print("  %-6s %s" % (label, telvo))

    configs = [(label, telvo, lines, no_sync) for label, telvo in builds
               for lines, no_sync in ((SMALL, False), (SMALL, True), (LARGE, False))]
    # Warm the page cache and the builds: each configuration once, not counted.
    bench.run_wc(LARGE)
    for _, telvo, lines, no_sync in configs:
        bench.run(telvo, lines, no_sync)

    times = {}  # (label, lines, no_sync) or "wc" -> [wall s]
    for turn in range(runs):
        times.setdefault("wc", []).append(bench.run_wc(LARGE))
        for label, telvo, lines, no_sync in (configs if turn % 2 == 0 else configs[::-1]):
            times.setdefault((label, lines, no_sync), []).append(bench.run(telvo, lines, no_sync))

    calls = {label: bench.sync_calls(telvo, SMALL, False) for label, telvo in builds}
    for label, telvo in builds:
        left = sum(bench.sync_calls(telvo, SMALL, True).values())
        if left:
            sys.exit("%s: %d syncs reach the kernel with %s preloaded" % (telvo, left, bench.preload))

    def median(key):
        return statistics.median(times[key]) * 1000

    wc = median("wc")
    rows = [("%s lines, %d targets, with syncs (ms)" % ("{:,}".format(SMALL), TARGETS),
             lambda label: "%.1f" % median((label, SMALL, False))),
            ("  syncs made no-ops (ms)", lambda label: "%.1f" % median((label, SMALL, True))),
            ("  with / without (goal: within 1.5)",
             lambda label: "%.2fx" % (median((label, SMALL, False)) / median((label, SMALL, True)))),
            ("%s lines, %d targets, with syncs (ms)" % ("{:,}".format(LARGE), TARGETS),
             lambda label: "%.1f" % median((label, LARGE, False))),
            ("  one wc -l of the list (ms)", lambda label: "%.1f" % wc),
            ("  run / wc -l (goal: within 2.5)",
             lambda label: "%.2fx" % (median((label, LARGE, False)) / wc)),
            ("fdatasync + fsync a run (strace -f -c)",
             lambda label: "%d" % (calls[label]["fdatasync"] + calls[label]["fsync"])),
            ("  fdatasync / fsync / sync_file_range",
             lambda label: "%d / %d / %d" % tuple(calls[label][call] for call in SYNC_CALLS))]
    print()
    print("%-46s" % "" + "".join("%16s" % label for label, _ in builds))
    for name, value in rows:
        print("%-46s" % name + "".join("%16s" % value(label) for label, _ in builds))
    print("\n(%.0f s in all)" % (time.monotonic() - started))


if __name__ == "__main__":
    main()
