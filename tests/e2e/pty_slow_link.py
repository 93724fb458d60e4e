#!/usr/bin/python3
"""build/telvo on a slow terminal: a pseudo-terminal whose reader takes the program's output no
faster than a given rate, shows it in the pyte terminal emulator and answers the program's
cursor-position questions (ESC [ 6 n) once it has taken them, as a terminal at the end of a slow
line does. A run of three requests is timed on the reader's screen at full speed and at 20 KB/s:
how long the last request's line stands before the closing banner, how long the banner stands,
and the whole run. On the slow line each must stay within a second of the fast one's (the
screen's pauses count from when their screen is shown; frames the line cannot carry are skipped).
Then a vt100 run: no padding at all (vt100 has XON/XOFF), and its byte count.

--rate N: one request at N bytes/s (1,200 and up), under a stand-in for the shell (it reads what
the terminal sends after the run, as a shell's prompt would): no byte of an answer is left for
it, and each pause's screen stands whole for the pause's length (2 s the run screen with the last
request, 3 s the banner), less a tolerance of 0.15 s for the reader's pace.
--measure N...: the times each screen stood whole, the bytes and the run's length at full speed
and at each rate N, for a run of two requests, printed and not checked (bench/).

usage: pty_slow_link.py TELVO_BINARY SOURCE_DIR [--vt100 | --rate N | --measure N...]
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
# The shell's stand-in: runs the program, then reads what reaches its terminal as the shell's
# line editor would (no line input, no echo) for a while, and prints it as hex.
SHELL = r"""
import os, select, subprocess, sys, termios, time
status = subprocess.call(sys.argv[1:])
mode = termios.tcgetattr(0)
mode[3] &= ~(termios.ICANON | termios.ECHO)
mode[6][termios.VMIN], mode[6][termios.VTIME] = 0, 0
termios.tcsetattr(0, termios.TCSANOW, mode)
left, end = b"", time.monotonic() + 1.5
while time.monotonic() < end:
    if select.select([0], [], [], 0.05)[0]:
        left += os.read(0, 256)
sys.stdout.write("\nSHELL-READ<%s> STATUS=%d\n" % (left.hex(), status))
sys.stdout.flush()
"""
RUN_SCREEN = ("TELVO v", "Sender", "Copyright")
BANNER = ("Thank You For Using", "Copr.", "Written by", "Board:", "Data line:")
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

    def __init__(self, telvo, root, term, bytes_per_second, targets=TARGETS, shell=False):
        env = {"OMBPATH": os.path.join(root, "TELVO"), "GTPATH": os.path.join(root, "GT"),
               "TELVO_DRIVE_C": root, "LANG": "C.UTF-8", "TERM": term, "PATH": "/usr/bin:/bin",
               "ASAN_OPTIONS": "verify_asan_link_order=0"}
        self.rate = bytes_per_second
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.sent = b""
        self.events = {}  # what was first seen on the screen -> seconds since the start
        self.whole = {}  # screen -> [first seen whole, last seen whole] in seconds
        self.last = "Writing Msg #%d To" % (47 + len(targets))
        argv = [telvo, "NOW"] + targets
        if shell:
            argv = ["/usr/bin/python3", "-c", SHELL] + argv
        self.run = th.PtyRun(argv, env, 80, 25)

    def text(self):
        return "\n".join(self.screen.display)

    def note(self, name, seen):
        if seen and name not in self.events:
            self.events[name] = time.monotonic() - self.run.started

    def note_whole(self, name, whole):
        """Notes the first and the last moment the screen named stood whole."""
        now = time.monotonic() - self.run.started
        if whole:
            self.whole.setdefault(name, [now, now])[1] = now
        elif name in self.whole and len(self.whole[name]) == 2:
            self.whole[name].append(now)  # the moment it was seen cut: its end

    def stood(self, name):
        """Seconds the screen named stood whole: from the first read that showed it whole to the
        first that showed it cut."""
        w = self.whole.get(name)
        return (w[2] if len(w) > 2 else w[1]) - w[0] if w else 0.0

    def read_all(self, timeout=60):
        """Takes the output at the line's rate until the program ends, answering its questions
        and noting when the screen first shows each stage of the run."""
        chunk = 65536 if self.rate is None else max(1, self.rate // 50)
        taken, start, tail = 0, time.monotonic(), b""
        deadline = start + timeout
        last = self.last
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
            self.note_whole("last request", all(t in text for t in RUN_SCREEN + (last,)))
            self.note_whole("banner", all(t in text for t in BANNER))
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


def shell_run(telvo, source, rate, targets):
    """One run under the shell's stand-in at rate (None: full speed): the terminal, its events,
    and what the shell read."""
    root = sample_host(source)
    try:
        terminal = PacedTerminal(telvo, root, "xterm-256color", rate, targets, shell=True)
        terminal.read_all(timeout=120)
        tail = terminal.sent.decode("utf-8", "replace")
        found = tail.rfind("SHELL-READ<")
        read = tail[found + len("SHELL-READ<"):tail.find(">", found)] if found >= 0 else None
        status = tail[tail.find("STATUS=", found) + 7:].split()[0] if found >= 0 else None
        return terminal, read, status
    finally:
        shutil.rmtree(root, ignore_errors=True)


def rate_run(telvo, source, rate):
    terminal, read, status = shell_run(telvo, source, rate, TARGETS[:1])
    name = "%d B/s" % rate
    print("-- %s: %d bytes, whole %s, run %.2f s" % (
        name, len(terminal.sent), {k: round(terminal.stood(k), 2) for k in terminal.whole},
        terminal.events.get("end", 0)))
    check("%s: the run ends 0 (%s)" % (name, status), status == "0")
    check("%s: nothing reached the shell's input (%r)" % (name, read), read == "")
    for screen, length in (("last request", 2.0), ("banner", 3.0)):
        check("%s: the %s stood whole %.2f s of its %.1f s pause" % (
            name, screen, terminal.stood(screen), length), terminal.stood(screen) >= length - 0.15)


def measure(telvo, source, rates):
    """Times and bytes of a two-request run, per rate: printed for bench/, not checked."""
    print("rate B/s | run screen whole s | banner whole s | run s | bytes | left for the shell")
    for rate in [None] + rates:
        terminal, read, _ = shell_run(telvo, source, rate, TARGETS[:2])
        print("%s | %.2f | %.2f | %.2f | %d | %d bytes" % (
            rate or "full", terminal.stood("last request"), terminal.stood("banner"),
            terminal.events.get("end", 0), len(terminal.sent), len(read or "") // 2))


def main():
    telvo, source = sys.argv[1], sys.argv[2]
    if "--vt100" in sys.argv[3:]:
        vt100_run(telvo, source)
    elif "--rate" in sys.argv[3:]:
        rate_run(telvo, source, int(sys.argv[sys.argv.index("--rate") + 1]))
    elif "--measure" in sys.argv[3:]:
        measure(telvo, source, [int(r) for r in sys.argv[sys.argv.index("--measure") + 1:]])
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
