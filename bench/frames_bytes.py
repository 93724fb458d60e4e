#!/usr/bin/python3
"""The bytes of a real two-request run's frames, TELVO's against ncurses': captures the frames of
build/telvo NOW 123/045 234/567 on the sample host (capture_frames.py), then for each terminal
type replays the same frames through TELVO's frame encoder (frame_bytes) and through ncurses
(ncurses_frames, one refresh a frame) and prints both byte counts and their ratio, beside the
goal of at most 1.2 times ncurses'. With --rate N it also times the run at full speed and on a
line of N bytes/s (tests/e2e/pty_slow_link.py --measure) and prints the ratio of the two run
lengths, beside the goal of at most 1.5.

usage: frames_bytes.py [--telvo BINARY] [--bench DIR] [--rate N] [TERM...]
    defaults: build/telvo, build-bench/bench, xterm-256color xterm-16color xterm linux vt100
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def counts(program, frames, term):
    """The fields of a byte-count program's one line, as a dict of numbers."""
    line = subprocess.run([program, frames, term], check=True, capture_output=True,
                          text=True).stdout.split()
    return {line[i]: int(line[i + 1]) for i in range(1, len(line) - 1, 2)}


def run_lengths(telvo, rate):
    """(full speed, paced) run lengths in seconds, from pty_slow_link.py --measure."""
    out = subprocess.run(["/usr/bin/python3", os.path.join(REPO, "tests", "e2e", "pty_slow_link.py"),
                          telvo, REPO, "--measure", str(rate)], check=True, capture_output=True,
                         text=True).stdout
    print(out.rstrip())
    rows = [line.split(" | ") for line in out.splitlines() if re.match(r"(full|\d+) \| ", line)]
    return float(rows[0][3]), float(rows[-1][3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--telvo", default=os.path.join(REPO, "build", "telvo"))
    parser.add_argument("--bench", default=os.path.join(REPO, "build-bench", "bench"))
    parser.add_argument("--rate", type=int)
    parser.add_argument("terms", nargs="*",
                        default=["xterm-256color", "xterm-16color", "xterm", "linux", "vt100"])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="telvo-frames-") as work:
        frames = os.path.join(work, "frames")
        subprocess.run(["/usr/bin/python3", os.path.join(REPO, "bench", "capture_frames.py"),
                        args.telvo, REPO, frames], check=True)
        print("| TERM | TELVO, bytes | ncurses, bytes | TELVO / ncurses |")
        print("|---|---|---|---|")
        worst = 0.0
        for term in args.terms:
            ours = counts(os.path.join(args.bench, "frame_bytes"), frames, term)
            theirs = counts(os.path.join(args.bench, "ncurses_frames"), frames, term)
            ratio = ours["total"] / theirs["total"]
            worst = max(worst, ratio)
            print("| %s | %d | %d | %.2f |" % (term, ours["total"], theirs["total"], ratio))
        print("goal, at most 1.2 times ncurses' bytes:", "met" if worst <= 1.2 else "NOT met")
    if args.rate:
        full, paced = run_lengths(args.telvo, args.rate)
        print("run at full speed %.2f s, at %d B/s %.2f s: %.2f times (goal: at most 1.5, %s)"
              % (full, args.rate, paced, paced / full, "met" if paced / full <= 1.5 else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
