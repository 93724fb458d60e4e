#!/usr/bin/python3
"""The bell of the environment-error screen: build/telvo without OMBPATH on a pseudo-terminal
rings three times, each ring a BEL byte of its own that is not the end of an OSC (or other
string) sequence, and shows its error lines. Each run goes to its own end (status 78, after the
error screen's pause and the closing banner), so nothing depends on when a signal would land;
the three terminals run side by side.

usage: pty_bells.py TELVO_BINARY
"""
import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal_harness as th  # noqa: E402


# The error lines' words: a frame may send a line in pieces, skipping cells the terminal already
# shows (a blank of the line's colour), but never splits a word written over blanks.
ERROR_WORDS = (b"OMBPATH", b"AUTOEXEC.BAT", b"file")


def run(telvo, term, results):
    env = {"PATH": "/usr/bin:/bin", "TERM": term, "LANG": "C.UTF-8", "GTPATH": "/nonexistent"}
    telvo_run = th.PtyRun([telvo, "NOW", "123/045"], env, controlling=False)
    try:
        telvo_run.read(timeout=60)
        status = telvo_run.wait(timeout=10)
    finally:
        telvo_run.close()
    sent = telvo_run.output()
    results[term] = (sent, status, all(word in sent for word in ERROR_WORDS))


def main():
    terms = ("xterm-256color", "vt100", "linux")
    results = {}
    runs = [threading.Thread(target=run, args=(sys.argv[1], term, results)) for term in terms]
    for thread in runs:
        thread.start()
    for thread in runs:
        thread.join()
    failed = False
    for term in terms:
        if term not in results:
            failed = True
            print("FAIL %s: the run did not end" % term)
            continue
        sent, status, shown = results[term]
        count = th.rings(sent)
        ok = shown and count == 3 and status == 78
        failed = failed or not ok
        print("%s %s: %d rings, status %d%s" % ("ok  " if ok else "FAIL", term, count, status,
                                               "" if shown else ", no error lines shown"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
