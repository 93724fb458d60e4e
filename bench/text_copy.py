#!/usr/bin/python3
"""What a long request text costs: the wall and CPU time of `telvo NOW 123/045` whose text is a
60 MiB telvo.msg (short CR LF lines of code page 437, box characters among them), beside two
`dd` writes of the same text (bs=64K, conv=fsync, each into a new file). A run writes the text
twice too: into the roll-back journal, and from there into the message file, each synced.

Every run has a fresh copy of the sample host (examples/drive_c and examples/make_sample_host.py,
47 messages: the text is appended to 00005.MES), synced before the run starts; the text itself is
a hard link to one made once, so it stays in the page cache. Two builds can be measured side by
side (--before OLD --after NEW), their runs interleaved with the dd pairs. Figures are medians.

usage: bench/text_copy.py [--before OLD] [--after NEW] [--dir DIR] [--runs N] [--mib M]

  --after NEW   the build to measure (default build/telvo, built when missing)
  --before OLD  a second build, measured beside it
  --dir DIR     where the host copies go (default $TMPDIR or /tmp); a tmpfs such as /dev/shm
                makes the syncs cost nothing, which leaves the copying alone
  --runs N      runs of each (default 7)
  --mib M       the text's size (default 60; the largest text a request copies is 64 MiB)
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from lookup_scaling import REPO, build_options, builds_of, file_system, spawn, sync_tree

WORDS = [b"echo", b"areas", b"list", b"net", b"node", b"sysop", b"board", b"\xb3\xc4\xda\xbf",
         b"request", b"thanks", b"message", b"feed", b"\xb0\xb0"]


def make_text(path, size):
    """size bytes of CR LF lines of 5 to 14 words, the same every time."""
    pick = random.Random(25)
    out = bytearray()
    while len(out) < size:
        out += b" ".join(pick.choice(WORDS) for _ in range(pick.randint(5, 14))) + b"\r\n"
    del out[size - 2:]
    out += b"\r\n"
    with open(path, "wb") as f:
        f.write(out)


def main():
    parser = build_options(__doc__, 7)
    parser.add_argument("--mib", type=int, default=60, help="the text's size in MiB")
    args = parser.parse_args()

    builds = builds_of(args)

    root = tempfile.mkdtemp(prefix="telvo-text-", dir=args.dir)
    try:
        template = os.path.join(root, "template")
        shutil.copytree(os.path.join(REPO, "examples", "drive_c"), template)
        subprocess.run(["/usr/bin/python3", os.path.join(REPO, "examples", "make_sample_host.py"),
                        template, "47"], check=True)
        text = os.path.join(root, "text")
        make_text(text, args.mib * 1024 * 1024)
        os.remove(os.path.join(template, "TELVO", "telvo.msg"))
        with open(text, "rb") as f:  # into the page cache
            while f.read(1 << 20):
                pass
        errors = os.path.join(root, "stderr")
        walls = {name: [] for name, _ in builds}
        cpus = {name: [] for name, _ in builds}
        dd_walls = []
        for _ in range(args.runs):
            for name, telvo in builds:
                host = os.path.join(root, "run")
                shutil.rmtree(host, ignore_errors=True)
                shutil.copytree(template, host)
                os.link(text, os.path.join(host, "TELVO", "telvo.msg"))
                sync_tree(host)
                env = dict(os.environ, OMBPATH=os.path.join(host, "TELVO"),
                           GTPATH=os.path.join(host, "GT"), TELVO_DRIVE_C=host)
                status, wall, cpu = spawn([telvo, "NOW", "123/045"], env, errors)
                if status != 0:
                    sys.exit("%s ended with %d: %s" % (telvo, status, open(errors).read()))
                written = os.path.getsize(os.path.join(host, "GT", "MAIN", "GTMSGS", "00005.MES"))
                assert written > args.mib * 1024 * 1024, written
                walls[name].append(wall)
                cpus[name].append(cpu)
            pair = 0.0
            for copy in ("dd1", "dd2"):
                target = os.path.join(root, copy)
                if os.path.exists(target):
                    os.remove(target)
                sync_tree(root)
                status, wall, _ = spawn(["/usr/bin/dd", "if=" + text, "of=" + target, "bs=64K",
                                         "conv=fsync", "status=none"], dict(os.environ), errors)
                assert status == 0, open(errors).read()
                pair += wall
            dd_walls.append(pair)
    finally:
        shutil.rmtree(root, ignore_errors=True)

    dd = statistics.median(dd_walls)
    print("%d MiB text on %s, medians of %d runs (ms)" % (args.mib, file_system(args.dir or "/tmp"),
                                                          args.runs))
    print("two dd writes: %.1f" % (dd * 1000))
    for name, _ in builds:
        wall = statistics.median(walls[name])
        print("%-6s telvo: wall %.1f (%.2fx two dd writes), CPU %.1f" %
              (name, wall * 1000, wall / dd, statistics.median(cpus[name]) * 1000))


if __name__ == "__main__":
    main()
