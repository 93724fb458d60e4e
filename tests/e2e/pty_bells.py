#!/usr/bin/python3
"""The bell of the environment-error screen: build/telvo without OMBPATH on a pseudo-terminal
rings three times, each ring a BEL byte of its own that is not the end of an OSC (or other
string) sequence. The run is ended by SIGTERM once its error lines show, so the test does not
wait through the pauses; on a loaded machine the lines may reach this reader only after the
pause, and the run then ends on its own with 78, which is as good.

usage: pty_bells.py TELVO_BINARY
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal_harness as th  # noqa: E402


def run(telvo, term):
    env = {"PATH": "/usr/bin:/bin", "TERM": term, "LANG": "C.UTF-8", "GTPATH": "/nonexistent"}
    deadline = time.monotonic() + 15
    telvo_run = th.PtyRun([telvo, "NOW", "123/045"], env, controlling=False)
    # The error lines may reach the terminal over several frames, with cursor motion, padding
    # (vt100's NULs) and whole other rows between their pieces: both must be there, the second to
    # its end.
    signalled = telvo_run.read(lambda r: b"OMBPATH" in r.output()
                               and b"AUTOEXEC.BAT file" in r.output(), timeout=15)
    if signalled:
        time.sleep(0.1)  # a frame or two more, then the end
        telvo_run.child.send_signal(signal.SIGTERM)
        telvo_run.read(timeout=max(0.0, deadline - time.monotonic()))
    status = telvo_run.wait(timeout=10)
    telvo_run.close()
    return telvo_run.output(), status, signalled


def main():
    failed = False
    for term in ("xterm-256color", "vt100", "linux"):
        sent, status, signalled = run(sys.argv[1], term)
        count = th.rings(sent)
        ok = signalled and count == 3 and status in (128 + signal.SIGTERM, 78)
        failed = failed or not ok
        print("%s %s: %d rings, status %d%s" % ("ok  " if ok else "FAIL", term, count, status,
                                               "" if signalled else ", no error lines shown"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
