#!/usr/bin/python3
"""How a run's cost grows with the node list and the number of targets: the wall and CPU time
(user + system, of the child alone) of `telvo NOW` with 1, 14 and 25 targets on the sample host
with node lists of 35,000, 350,000 and 1,000,000 lines, each beside one `wc -l` of the same list,
and the system calls of a 14-target run on 35,000 lines (strace -c -f).

Two builds can be measured side by side (--before OLD --after NEW), their runs interleaved, so
that both see the same machine. Every run has a fresh copy of the sample host (examples/drive_c
and examples/make_sample_host.py: the own board 123/001 and the named targets are the list's
last 15 lines), synced before the run starts, so that the syncs of the message base cost what
they cost on a host whose files are on disk; the node list itself is a hard link to the one
made for its size, so it stays in the page cache (read once before the first run). Standard
output is not a terminal: no screen and no pauses. The 14 targets are bench/run_cpu.sh's (13
named boards, and 456/999, which no line holds); the 25 add the last named board and 10
made-up boards of the list's last thousand lines, given as a list file (/N:), since a command
line holds at most 14. Figures are medians of the runs.

usage: bench/lookup_scaling.py [--before OLD] [--after NEW] [--dir DIR] [--runs N] [--quick]

  --after NEW   the build to measure (default build/telvo, built when missing)
  --before OLD  a second build, measured beside it (for example today's, from a worktree)
  --dir DIR     where the host copies go (default $TMPDIR or /tmp); a tmpfs such as /dev/shm
                makes the syncs cost nothing, which leaves the look-ups alone
  --runs N      runs of each configuration (default 7)
  --quick       3 runs
"""
import argparse
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [35000, 350000, 1000000]
MESSAGES = 47  # messages already in the sample host's base

# bench/run_cpu.sh's targets: 13 boards of the sample host, and 456/999, which is not listed.
TARGETS_14 = ["123/045", "123/046", "123/101", "123/102", "123/200", "234/010", "234/011",
              "234/020", "234/567", "345/001", "345/002", "345/077", "456/123", "456/999"]
TARGETS_1 = ["123/045"]
LIST_FILE = "SCALING.LST"

STAT_CALLS = ["stat", "lstat", "newfstatat", "statx", "fstat"]
SYNC_CALLS = ["fsync", "fdatasync", "sync_file_range", "syncfs", "sync"]

libc = ctypes.CDLL(None, use_errno=True)


def sync_tree(path):
    """Writes the file system holding path back to disk, so that a run starts on clean files."""
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    try:
        if libc.syncfs(fd) != 0:
            os.sync()
    finally:
        os.close(fd)


def spawn(argv, env, stderr_path):
    """Runs argv with standard input and output on /dev/null; (status, wall s, CPU s)."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
                0o644)]
    started = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - started
    return os.waitstatus_to_exitcode(status), wall, usage.ru_utime + usage.ru_stime


class Bench:
    def __init__(self, root):
        self.root = root
        self.templates = {}
        self.late = {}

    def make_template(self, lines):
        """The sample host with a node list of lines lines, which every run's copy links to."""
        template = os.path.join(self.root, "host-%d" % lines)
        shutil.copytree(os.path.join(REPO, "examples", "drive_c"), template)
        subprocess.run(["/usr/bin/python3", os.path.join(REPO, "examples", "make_sample_host.py"),
                        template, str(MESSAGES), str(lines)], check=True)
        self.templates[lines] = template
        self.late[lines] = late_made_up_addresses(self.node_list(lines), 10)

    def node_list(self, lines):
        return os.path.join(self.templates[lines], "GT", "NODELIST.BBS")

    def targets(self, lines, count):
        if count == 1:
            return TARGETS_1
        if count == 14:
            return TARGETS_14
        return (TARGETS_14 + ["456/124"] + self.late[lines])[:count]

    def fresh_host(self, lines, targets):
        """A fresh copy of the template of lines lines, on disk; (host, telvo's words)."""
        host = os.path.join(self.root, "run")
        shutil.rmtree(host, ignore_errors=True)
        template = self.templates[lines]
        gt = os.path.join(template, "GT")
        shutil.copytree(template, host,
                        ignore=lambda d, names: ["NODELIST.BBS"] if d == gt else [])
        os.link(self.node_list(lines), os.path.join(host, "GT", "NODELIST.BBS"))
        if len(targets) <= 14:
            words = ["NOW"] + targets
        else:
            with open(os.path.join(host, "TELVO", LIST_FILE), "wb") as out:
                out.write("".join(t + "\r\n" for t in targets).encode("ascii"))
            words = ["NOW", "/N:" + LIST_FILE]
        sync_tree(host)
        return host, words

    def env(self, host):
        return dict(os.environ, OMBPATH=os.path.join(host, "TELVO"),
                    GTPATH=os.path.join(host, "GT"), TELVO_DRIVE_C=host)

    def run_telvo(self, telvo, lines, count):
        """One run of telvo with count targets on a fresh host; (wall s, CPU s)."""
        targets = self.targets(lines, count)
        host, words = self.fresh_host(lines, targets)
        errors = os.path.join(self.root, "stderr")
        status, wall, cpu = spawn([telvo] + words, self.env(host), errors)
        size = os.path.getsize(os.path.join(host, "GT", "MAIN", "MESSAGE.CTL"))
        if status != 0 or size != (MESSAGES + len(targets)) * 128:
            sys.stdout.flush()
            sys.exit("%s %s: status %d, MESSAGE.CTL %d bytes\n%s"
                     % (telvo, " ".join(words), status, size, open(errors).read()))
        return wall, cpu

    def run_wc(self, lines):
        status, wall, cpu = spawn(["/usr/bin/wc", "-l", self.node_list(lines)], dict(os.environ),
                                  os.path.join(self.root, "stderr"))
        if status != 0:
            sys.exit("wc -l failed")
        return wall, cpu

    def syscalls(self, telvo, lines, count):
        """strace -c -f of one run: {system call: calls}."""
        targets = self.targets(lines, count)
        host, words = self.fresh_host(lines, targets)
        summary = os.path.join(self.root, "strace")
        done = subprocess.run(["strace", "-c", "-f", "-o", summary, "--", telvo] + words,
                              env=self.env(host), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0:
            sys.exit("strace %s: status %d\n%s" % (telvo, done.returncode, done.stderr.decode()))
        calls = {}
        for line in open(summary):
            fields = line.split()
            # % time, seconds, usecs/call, calls, [errors,] syscall
            if len(fields) >= 5 and fields[3].isdigit() and fields[-1] != "total":
                calls[fields[-1]] = calls.get(fields[-1], 0) + int(fields[3])
        return calls


def late_made_up_addresses(path, count):
    """count addresses of made-up boards spread over the last thousand lines before the named
    boards (the list's last 15 lines)."""
    with open(path, "rb") as data:
        data.seek(max(0, os.path.getsize(path) - 400 * 1024))
        lines = data.read().split(b"\r\n")[1:-1]
    made_up = [line[:7].decode() for line in lines[:-15][-1000:] if not line.startswith(b";")]
    step = max(1, len(made_up) // count)
    return made_up[::-1][::step][:count]


def build_default(telvo):
    if not os.access(telvo, os.X_OK):
        subprocess.run(["cmake", "--preset", "default"], cwd=REPO, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "default", "--target", "telvo"],
                       cwd=REPO, check=True)


def file_system(path):
    done = subprocess.run(["stat", "-f", "-c", "%T", path], capture_output=True, text=True)
    return done.stdout.strip() or "?"


def build_options(doc, runs):
    """The options every measurement of builds takes: --before, --after, --dir and --runs."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", help="a second telvo build, measured beside --after")
    parser.add_argument("--after", help="the telvo build to measure (default build/telvo)")
    parser.add_argument("--dir", help="where the host copies go (a tmpfs: syncs cost nothing)")
    parser.add_argument("--runs", type=int, default=runs, help="runs of each configuration")
    return parser


def builds_of(args):
    """The builds the options name, [(name, path)]: --after alone as "telvo", else "before" and
    "after"; build/telvo is built when --after is not given and it is missing."""
    after = os.path.abspath(args.after or os.path.join(REPO, "build", "telvo"))
    if args.after is None:
        build_default(after)
    builds = [("before", os.path.abspath(args.before)), ("after", after)] if args.before else [
        ("telvo", after)]
    for _, telvo in builds:
        if not os.access(telvo, os.X_OK):
            sys.exit("not an executable: %s" % telvo)
    if args.dir:
        os.makedirs(args.dir, exist_ok=True)
    return builds


def main():
    parser = build_options(__doc__, 7)
    parser.add_argument("--quick", action="store_true", help="3 runs")
    args = parser.parse_args()
    runs = 3 if args.quick else args.runs
    builds = builds_of(args)

    root = tempfile.mkdtemp(prefix="telvo-scaling-", dir=args.dir)
    try:
        measure(Bench(root), builds, runs)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def measure(bench, builds, runs):
    started = time.monotonic()
    for lines in SIZES:
        bench.make_template(lines)
    print("node-list look-ups: medians of %d interleaved runs; host copies on %s (%s)"
          % (runs, bench.root, file_system(bench.root)))
    for label, telvo in builds:
        print("  %-6s %s" % (label, telvo))
    counts = [1, 14, 25]

    # Warm the page cache: each list and each build once, not counted.
    for lines in SIZES:
        bench.run_wc(lines)
        for _, telvo in builds:
            bench.run_telvo(telvo, lines, 1)

    times = {}  # (build label or "wc", lines, count) -> [(wall, cpu)]
    for turn in range(runs):
        order = builds if turn % 2 == 0 else builds[::-1]
        for lines in SIZES:
            times.setdefault(("wc", lines, 0), []).append(bench.run_wc(lines))
            for count in counts:
                for label, telvo in order:
                    times.setdefault((label, lines, count), []).append(
                        bench.run_telvo(telvo, lines, count))

    def median(key, index):
        return statistics.median(sample[index] for sample in times[key]) * 1000

    columns = "%9s %8s %8s %8s" % ("wall ms", "CPU ms", "wall/wc", "CPU/wc")
    print()
    print("%-18s" % "" + "".join(" | %-35s" % label for label, _ in builds))
    print("%9s  %-7s" % ("lines", "targets") + "".join(" | " + columns for _ in builds))
    for lines in SIZES:
        wc_wall, wc_cpu = median(("wc", lines, 0), 0), median(("wc", lines, 0), 1)
        print("%9s  %-7s" % ("{:,}".format(lines), "wc -l")
              + "".join(" | %9.1f %8.1f %17s" % (wc_wall, wc_cpu, "") for _ in builds))
        for count in counts:
            row = "%9s  %-7s" % ("", count)
            for label, _ in builds:
                wall, cpu = median((label, lines, count), 0), median((label, lines, count), 1)
                row += " | %9.1f %8.1f %7.1fx %7.1fx" % (wall, cpu, wall / wc_wall, cpu / wc_cpu)
            print(row)

    print()
    print("system calls of a 14-target run on %s lines (strace -c -f):" % "{:,}".format(SIZES[0]))
    calls = {label: bench.syscalls(telvo, SIZES[0], 14) for label, telvo in builds}
    groups = [("total", None), ("stat-like", STAT_CALLS), ("read", ["read"]),
              ("openat", ["openat"]), ("fsync-family", SYNC_CALLS)]
    print("  %-14s" % "" + "".join("%10s" % label for label, _ in builds))
    for name, members in groups:
        row = "  %-14s" % name
        for label, _ in builds:
            counted = calls[label]
            total = sum(counted.values() if members is None else
                        (counted.get(member, 0) for member in members))
            row += "%10d" % total
        if members and len(members) > 1:
            row += "   " + ", ".join(
                "%s %s" % (member, "/".join(str(calls[label].get(member, 0)) for label, _ in builds))
                for member in members if any(calls[label].get(member) for label, _ in builds))
        print(row)
    print("\n(%.0f s in all)" % (time.monotonic() - started))


if __name__ == "__main__":
    main()
