#!/usr/bin/python3
"""What the size of a message area costs a request: the wall time of runs of 1 and 25 targets
into a message area of 5 message files and into one of 3,000, where the message file the next
message goes into is not there yet, so that each request resolves its name case-insensitively
in GTMSGS. Beside the runs' times, a request's own cost: (25-target run - 1-target run) / 24.

Dry runs (--dry-run: every look-up, nothing written) are measured on the same two hosts again
and again; real runs each on a fresh copy, synced before the run starts and then left for 50 ms,
as an area is left between runs (a directory's listing is kept only once its last change lies
further back than its time stamps can tell apart). The hosts are the sample host
(examples/drive_c and examples/make_sample_host.py) with 50 and 30,000 messages. The 25
targets are given as a list file (/N:). Two builds can be measured side by side (--before OLD
--after NEW), their runs interleaved. Figures are medians; the system calls of a 25-target dry run
(strace -c -f) of each build are counted too.

usage: bench/area_size.py [--before OLD] [--after NEW] [--dir DIR] [--runs N] [--real]

  --after NEW   the build to measure (default build/telvo, built when missing)
  --before OLD  a second build, measured beside it
  --dir DIR     where the hosts go (default $TMPDIR or /tmp); a tmpfs such as /dev/shm makes the
                syncs of real runs cost nothing
  --runs N      runs of each configuration (default 21)
  --real        real runs too, besides the dry runs
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from lookup_scaling import (REPO, TARGETS_14, build_options, builds_of, file_system, spawn,
                            sync_tree)

AREAS = [5, 3000]  # message files in GTMSGS
LIST_FILE = "AREA.LST"
# 25 targets of the sample host's node list, some more than once.
TARGETS_25 = (TARGETS_14 + TARGETS_14)[:25]


def make_host(root, files):
    host = os.path.join(root, "host-%d" % files)
    shutil.copytree(os.path.join(REPO, "examples", "drive_c"), host)
    subprocess.run(["/usr/bin/python3", os.path.join(REPO, "examples", "make_sample_host.py"),
                    host, str(files * 10)], check=True)
    with open(os.path.join(host, "TELVO", LIST_FILE), "wb") as out:
        out.write("".join(t + "\r\n" for t in TARGETS_25).encode("ascii"))
    return host


def env_of(host):
    return dict(os.environ, OMBPATH=os.path.join(host, "TELVO"), GTPATH=os.path.join(host, "GT"),
                TELVO_DRIVE_C=host)


def words(count):
    return ["NOW", "123/045"] if count == 1 else ["NOW", "/N:" + LIST_FILE]


def syscalls(telvo, host, root):
    """System calls of a 25-target dry run: total, stat-like, directory reads."""
    out = os.path.join(root, "strace")
    subprocess.run(["strace", "-f", "-c", "-o", out, telvo, "--dry-run"] + words(25),
                   env=env_of(host), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    counts = {}
    for line in open(out):
        fields = line.split()
        if len(fields) >= 5 and fields[3].isdigit():
            counts[fields[-1]] = int(fields[3])
    stats = sum(counts.get(c, 0) for c in ["stat", "lstat", "newfstatat", "statx", "fstat"])
    return counts.get("total", 0), stats, counts.get("getdents64", 0)


def main():
    parser = build_options(__doc__, 21)
    parser.add_argument("--real", action="store_true", help="real runs too")
    args = parser.parse_args()

    builds = builds_of(args)

    root = tempfile.mkdtemp(prefix="telvo-area-", dir=args.dir)
    kinds = ["dry"] + (["real"] if args.real else [])
    times = {}
    calls = {}
    try:
        hosts = {files: make_host(root, files) for files in AREAS}
        time.sleep(0.05)
        errors = os.path.join(root, "stderr")
        for _ in range(args.runs):
            for kind in kinds:
                for files in AREAS:
                    for count in (1, 25):
                        for name, telvo in builds:
                            host = hosts[files]
                            if kind == "real":
                                host = os.path.join(root, "run")
                                shutil.rmtree(host, ignore_errors=True)
                                shutil.copytree(hosts[files], host)
                                sync_tree(host)
                                time.sleep(0.05)
                            argv = [telvo] + (["--dry-run"] if kind == "dry" else []) + words(count)
                            status, wall, _ = spawn(argv, env_of(host), errors)
                            if status != 0:
                                sys.exit("%s ended with %d: %s" % (argv, status,
                                                                   open(errors).read()))
                            times.setdefault((kind, files, count, name), []).append(wall)
        for name, telvo in builds:
            calls[name] = {files: syscalls(telvo, hosts[files], root) for files in AREAS}
    finally:
        shutil.rmtree(root, ignore_errors=True)

    print("message areas on %s, medians of %d runs (wall ms)" % (file_system(args.dir or "/tmp"),
                                                                args.runs))
    for kind in kinds:
        for name, _ in builds:
            cost = {}
            for files in AREAS:
                one = statistics.median(times[(kind, files, 1, name)]) * 1000
                many = statistics.median(times[(kind, files, 25, name)]) * 1000
                cost[files] = (many - one) / 24
                print("%-4s %-6s %4d files: 1 target %6.2f, 25 targets %6.2f, a request %.3f" %
                      (kind, name, files, one, many, cost[files]))
            print("%-4s %-6s a request into 3,000 files against one into 5: %.2fx" %
                  (kind, name, cost[3000] / cost[5]))
    for name, _ in builds:
        for files in AREAS:
            total, stats, reads = calls[name][files]
            print("%-6s %4d files, 25-target dry run: %d system calls, %d stat-like, "
                  "%d getdents64" % (name, files, total, stats, reads))


if __name__ == "__main__":
    main()
