#!/usr/bin/python3
"""build/telvo on a slow terminal: a pseudo-terminal whose reader takes the program's output no
faster than a given rate, shows it in the pyte terminal emulator and answers the program's
cursor-position questions (ESC [ 6 n) once it has taken them, as a terminal at the end of a slow
line does. A run of three requests is timed on the reader's screen at full speed and at 20 KB/s:
how long the last request's line stands before the closing banner, how long the banner stands,
and the whole run. On the slow line each must stay within a second of the fast one's (the
screen's pauses count from when their screen is shown; frames the line cannot carry are skipped).
Then a vt100 run: no padding at all (vt100 has XON/XOFF), and its byte count.

usage: pty_slow_link.py TELVO_BINARY SOURCE_DIR [--vt100]   (--vt100: only the vt100 run)
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal_harness as th  # noqa: E402

TARGETS = ["123/045", "234/567", "456/999"]
QUESTION = b"\x1b[6n"
failures = []


def check(what, ok):
    print("%s %s" % ("ok  " if ok else "FAIL", what))
    if not ok:
        failures.append(what)


def sample_host(source):
    root = tempfile.mkdtemp(prefix="telvo-slow-")
    shutil.copytree(os.path.join(source, "examples", "drive_c"), root, dirs_exist_ok=True)
    subprocess.run(["/usr/bin/python3", os.path.join(source, "examples", "make_sample_host.py"),
                    root], check=True)
    return root


class PacedTerminal:
    """A terminal at the end of a line of bytes_per_second (None: as fast as it comes)."""

    def __init__(self, telvo, root, term, bytes_per_second):
        env = {"OMBPATH": os.path.join(root, "TELVO"), "GTPATH": os.path.join(root, "GT"),
               "TELVO_DRIVE_C": root, "LANG": "C.UTF-8", "TERM": term, "PATH": "/usr/bin:/bin",
               "ASAN_OPTIONS": "verify_asan_link_order=0"}
        self.rate = bytes_per_second
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.sent = b""
        self.events = {}  # what was first seen on the screen -> seconds since the start
        self.run = th.PtyRun([telvo, "NOW"] + TARGETS, env, 80, 25)

    def text(self):
        return "\n".join(self.screen.display)

    def note(self, name, seen):
        if seen and name not in self.events:
            self.events[name] = time.monotonic() - self.run.started

    def read_all(self, timeout=60):
        """Takes the output at the line's rate until the program ends, answering its questions
        and noting when the screen first shows each stage of the run."""
        chunk = 65536 if self.rate is None else max(1, self.rate // 50)
        taken, start, tail = 0, time.monotonic(), b""
        deadline = start + timeout
        last = "Writing Msg #50 To"
        while time.monotonic() < deadline:
            if self.rate is not None:
                due = start + taken / self.rate
                if due > time.monotonic():
                    time.sleep(due - time.monotonic())
            ready, _, _ = select.select([self.run.master], [], [], 0.05)
            if not ready:
                if self.run.child.poll() is not None:
                    break
                continue
            try:
                data = os.read(self.run.master, chunk)
            except OSError:
                break
            if not data:
                break
            taken += len(data)
            self.sent += data
            self.stream.feed(data)
            # A question is answered once the terminal has shown what came before it.
            both = tail + data
            for _ in range(both.count(QUESTION)):
                os.write(self.run.master, b"\x1b[%d;%dR" % (self.screen.cursor.y + 1,
                                                            self.screen.cursor.x + 1))
            tail = both[-(len(QUESTION) - 1):]
            text = self.text()
            self.note("run screen", "Sender" in text)
            self.note("last request", last in text)
            self.note("banner", "Thank You For Using" in text)
            if "banner" in self.events:
                self.note("banner gone", "Thank You For Using" not in text)
        status = self.run.wait(timeout=max(1, deadline - time.monotonic()))
        self.events["end"] = time.monotonic() - self.run.started
        self.run.close()
        return status


def timed_run(telvo, source, rate):
    root = sample_host(source)
    try:
        terminal = PacedTerminal(telvo, root, "xterm-256color", rate)
        status = terminal.read_all()
        e = terminal.events
        name = "%s B/s" % rate if rate else "full speed"
        print("-- %s: %d bytes, events %s" % (name, len(terminal.sent),
                                              {k: round(v, 2) for k, v in e.items()}))
        check("%s: status 0" % name, status == 0)
        for stage in ("run screen", "last request", "banner", "banner gone"):
            check("%s: the screen showed %s" % (name, stage), stage in e)
        return e
    finally:
        shutil.rmtree(root, ignore_errors=True)


def stands(events, first, then):
    return events.get(then, 0) - events.get(first, 0)


def main():
    telvo, source = sys.argv[1], sys.argv[2]
    if "--vt100" in sys.argv[3:]:
        vt100_run(telvo, source)
    else:
        slow_link_runs(telvo, source)
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        sys.exit(1)
    print("all passed")


def slow_link_runs(telvo, source):
    fast = timed_run(telvo, source, None)
    slow = timed_run(telvo, source, 20000)
    for first, then, length in (("last request", "banner", 2.0), ("banner", "banner gone", 3.0)):
        for name, events in (("full speed", fast), ("20 KB/s", slow)):
            took = stands(events, first, then)
            check("%s: the %s stands %.2f s (pause %.1f s)" % (name, first, took, length),
                  length - 0.3 <= took <= length + 1.0)
    check("20 KB/s: the run takes %.2f s, the full-speed one %.2f s"
          % (slow["end"], fast["end"]), abs(slow["end"] - fast["end"]) <= 1.0)


def vt100_run(telvo, source):
    root = sample_host(source)
    try:
        vt100 = PacedTerminal(telvo, root, "vt100", None)
        status = vt100.read_all()
        print("-- vt100: %d bytes, %d of them NUL" % (len(vt100.sent), vt100.sent.count(b"\0")))
        check("vt100: status 0", status == 0)
        check("vt100: no padding (it has XON/XOFF)", vt100.sent.count(b"\0") == 0)
        check("vt100: no padding sent as text", b"$<" not in vt100.sent)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
