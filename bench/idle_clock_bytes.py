#!/usr/bin/python3
"""Bytes the presenter sends while only the clock changes: runs a screen program (screen_demo,
which shows a window and the running clock and waits for a line) on a pseudo-terminal, lets the
first frames pass, then counts the frames (one write each; at the clock's half-second pace no
two of them meet in one read) and their bytes over a few seconds.

usage: idle_clock_bytes.py PROGRAM [TERM [SECONDS]]
"""
import os
import pty
import select
import subprocess
import sys
import time


def main():
    program = sys.argv[1]
    term = sys.argv[2] if len(sys.argv) > 2 else "xterm-256color"
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    master, slave = pty.openpty()
    os.set_blocking(master, False)
    env = dict(os.environ, TERM=term, LANG="C.UTF-8")
    child = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                             env=env, start_new_session=True)
    os.close(slave)
    settle_until = time.monotonic() + 1.5
    end = settle_until + seconds
    frames, total = [], 0
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], 0.05)
        if not ready:
            continue
        data = os.read(master, 65536)
        if time.monotonic() >= settle_until:
            frames.append(len(data))
            total += len(data)
    os.write(master, b"\n")
    child.wait(timeout=10)
    print("%s: %d frames in %.1f s, %d bytes: %.1f bytes a frame, %.1f bytes a second"
          % (term, len(frames), seconds, total, total / max(1, len(frames)), total / seconds))


if __name__ == "__main__":
    main()
