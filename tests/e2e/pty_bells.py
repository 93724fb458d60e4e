#!/usr/bin/python3
"""The bell of the environment-error screen: build/telvo without OMBPATH on a pseudo-terminal
rings three times, each ring a BEL byte of its own that is not the end of an OSC (or other
string) sequence. The run is ended by SIGTERM once its error lines show, so the test does not
wait through the pauses; on a loaded machine the lines may reach this reader only after the
pause, and the run then ends on its own with 78, which is as good.

usage: pty_bells.py TELVO_BINARY
"""
import os
import pty
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screen"))
from pyte_roundtrip import rings  # noqa: E402


def run(telvo, term):
    master, slave = pty.openpty()
    env = {"PATH": "/usr/bin:/bin", "TERM": term, "LANG": "C.UTF-8", "GTPATH": "/nonexistent"}
    child = subprocess.Popen([telvo, "NOW", "123/045"], stdin=slave, stdout=slave, stderr=slave,
                             env=env, start_new_session=True)
    os.close(slave)
    sent, deadline, signalled = b"", time.monotonic() + 15, False
    while time.monotonic() < deadline:
        # The error lines may reach the terminal over several frames, with cursor motion,
        # padding (vt100's NULs) and whole other rows between their pieces: both must be there,
        # the second to its end.
        if not signalled and b"OMBPATH" in sent and b"AUTOEXEC.BAT file" in sent:
            time.sleep(0.1)  # a frame or two more, then the end
            child.send_signal(signal.SIGTERM)
            signalled = True
        ready, _, _ = select.select([master], [], [], 0.05)
        if not ready:
            continue
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        sent += data
    status = child.wait(timeout=10)
    os.close(master)
    return sent, status, signalled


def main():
    failed = False
    for term in ("xterm-256color", "vt100", "linux"):
        sent, status, signalled = run(sys.argv[1], term)
        count = rings(sent)
        ok = signalled and count == 3 and status in (128 + signal.SIGTERM, 78)
        failed = failed or not ok
        print("%s %s: %d rings, status %d%s" % ("ok  " if ok else "FAIL", term, count, status,
                                               "" if signalled else ", no error lines shown"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
