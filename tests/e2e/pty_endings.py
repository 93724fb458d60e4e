#!/usr/bin/python3
"""How build/telvo ends on a pseudo-terminal, one scenario a signal:

  quit, usr1, alrm: SIGQUIT, SIGUSR1 or SIGALRM while the run screen stands with its first report:
      the terminal is handed back (main screen, cursor shown) and the record of what was written,
      the report's line, stands after it, as after SIGINT; the signal ends the process.
  term_held, hup_held: SIGTERM or SIGHUP while the terminal holds the output (Ctrl-S, XOFF): the
      run ends within a second (0.5 s more allowed for a loaded machine), with status 128 + N.

usage: pty_endings.py TELVO_BINARY SOURCE_DIR [--scenario NAME]... | --list
"""
import os
import shutil
import signal
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
import sample_host  # noqa: E402
import terminal_harness as th  # noqa: E402

REPORT = b"Writing Msg #48 To"
HAND_BACK = b"\x1b[?1049l"
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what + (": " + detail if detail else ""))


def started(telvo, source, lines_file=None):
    root = sample_host.make(source, "telvo-endings-")
    env = {"OMBPATH": os.path.join(root, "TELVO"), "GTPATH": os.path.join(root, "GT"),
           "TELVO_DRIVE_C": root, "LANG": "C.UTF-8", "TERM": "xterm-256color",
           "PATH": "/usr/bin:/bin", "ASAN_OPTIONS": "verify_asan_link_order=0"}
    return root, th.PtyRun([telvo, "NOW", "123/045"], env, 80, 25)


def answering(run):
    """A condition for PtyRun.read that answers the program's cursor-position questions."""
    state = {"asked": 0}

    def until(r):
        asked = r.output().count(b"\x1b[6n")
        for _ in range(asked - state["asked"]):
            r.write(b"\x1b[1;1R")
        state["asked"] = asked
        return False
    return until


def ending_signal(telvo, source, sig):
    root, run = started(telvo, source)
    try:
        answer = answering(run)
        check("the first report shows", run.read(lambda r: answer(r) or REPORT in r.output()))
        os.kill(run.child.pid, sig)
        run.read(answer, timeout=10)
        status = run.wait()
        out = run.output()
        after = out[out.rfind(HAND_BACK):] if HAND_BACK in out else b""
        check("%s ends the process (%d)" % (sig.name, status), status == -sig)
        check("%s: the terminal is handed back" % sig.name, bool(after))
        check("%s: the report's line stands after the hand-back" % sig.name, REPORT in after,
              repr(after[-200:]))
    finally:
        run.close()
        shutil.rmtree(root, ignore_errors=True)


def held_output(telvo, source, sig):
    root, run = started(telvo, source)
    try:
        answer = answering(run)
        check("the run screen shows", run.read(lambda r: answer(r) or b"Sender" in r.output()))
        run.write(b"\x13")  # Ctrl-S: the terminal takes no more output
        # The hold has taken effect once the run's next frame (the clock's second) finds no room:
        # the presenter then waits in a poll of two descriptors (the terminal, a stop).
        check("the run's output held", th.wait_until(
            lambda: th.presenter_polls(run.child.pid) == 2, timeout=10, interval=0.01))
        sent = time.monotonic()
        os.kill(run.child.pid, sig)
        ended = th.wait_until(lambda: run.child.poll() is not None, timeout=5, interval=0.01)
        took = time.monotonic() - sent
        check("%s ends the held run in %.2f s (at most 1.5)" % (sig.name, took),
              ended and took <= 1.5)
        run.write(b"\x11")  # Ctrl-Q
        run.read(None, timeout=3)
        check("%s: status %s" % (sig.name, run.child.poll()), run.child.poll() == 128 + sig)
    finally:
        run.close()
        shutil.rmtree(root, ignore_errors=True)


SCENARIOS = {
    "quit": lambda t, s: ending_signal(t, s, signal.SIGQUIT),
    "usr1": lambda t, s: ending_signal(t, s, signal.SIGUSR1),
    "alrm": lambda t, s: ending_signal(t, s, signal.SIGALRM),
    "term_held": lambda t, s: held_output(t, s, signal.SIGTERM),
    "hup_held": lambda t, s: held_output(t, s, signal.SIGHUP),
}


def main():
    args = th.scenario_arguments("how build/telvo ends", SCENARIOS, ["TELVO_BINARY", "SOURCE_DIR"])
    for name in args.scenario or SCENARIOS:
        print("-- " + name)
        SCENARIOS[name](*args.paths)
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
