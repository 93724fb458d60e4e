#!/usr/bin/python3
"""build/telvo on a real terminal: tmux on a private socket (-L, -u, LANG=C.UTF-8), 80 x 25, the
sample host copied to a temporary directory and the date set by faketime (a Monday).

  1. A weekday run of two requests: the run screen (title with its glyph, date, the clock moving
     on, the maker line, the Sender/Receiver/Net/Node band), each request's names and report (the
     node list is a FIFO the test serves, so the second request waits while the first one's
     report stands), the closing banner, then the terminal handed back (main screen, cursor
     visible), status 0.
  2. A run on a day that is not the day: the notice window, the banner, the hand-back; nothing
     written.
  3. A missing OMBPATH: the red error lines over the screen, the banner, status 78. A missing
     host file: the report on the terminal as the program left it, status 66.
  4. A stop signal in each kind of pause (SIGTERM after the requests, SIGINT during the day-check
     notice, SIGHUP during the closing banner): the run ends at once (no banner after the first
     two), hands the terminal back, reports on standard error, status 128 + the signal.
  5. A terminal without an alternate screen (TERM=linux): after a run-time error, SIGTERM and an
     orderly end the shell's next output starts in column 1 of a line, and nothing of the run
     screen remains on the terminal. (Ctrl-Z needs a job-control shell: tmux_screen.py.)
  6. After the hand-back the lines a plain run prints for the run (its record: the requests, the
     notice, the error lines) stand on the terminal as whole lines before the shell's next
     output, with an alternate screen and without; a --quiet run shows its screen but leaves no
     record. NO_COLOR (set, not empty) draws the screen with no colour, bold and reverse still.

Every wait polls capture-pane until the screen shows what is expected or a deadline passes. Each
scenario runs on a tmux server and a sample host of its own, so scenarios may run side by side.

usage: tmux_run_screen.py TELVO_BINARY SOURCE_DIR FAKETIME_LIBRARY [--scenario NAME]...
       tmux_run_screen.py --list
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
import sample_host  # noqa: E402
import terminal_harness as th  # noqa: E402

TELVO = SOURCE = FAKETIME_LIB = None  # set from the command line
TIMEOUT = th.TIMEOUT
failures = []
roots = []  # the sample hosts of the runs: removed at the end, kept for a look when a check failed
current = None  # the Run under test: its pane is the one read, its state shown when a wait times out


def screen():
    """The pane's 25 rows, each padded to 80 columns (row r, column c at [r - 1][c - 1])."""
    return current.tmux.rows()


def lines():
    """The pane's lines with the terminal's wraps joined (a record line is longer than 80)."""
    return [line.rstrip() for line in current.tmux.capture(joined=True).split("\n")]


def at(rows, row, column, length):
    return rows[row - 1][column - 1:column - 1 + length]


def wait_for(what, test, timeout=TIMEOUT):
    rows = th.wait_until(lambda: (lambda r: r if test(r) else None)(screen()), timeout)
    if rows is None:
        failures.append("timed out waiting for " + what)
        print("\n".join(screen()))
        if current is not None:
            print(current.state())
        raise SystemExit(1)
    return rows


def check(what, ok):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def report():
    if current is not None:
        current.tmux.kill()
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        print("sample hosts kept in:\n  " + "\n  ".join(roots))
        return 1
    for root in roots:
        shutil.rmtree(root, ignore_errors=True)
    print("all passed")
    return 0


class Run:
    """One run of telvo in a fresh tmux server and session on a fresh copy of the sample host."""

    def __init__(self, args, unset=(), term=None, extra=None):
        self.root = sample_host.make(SOURCE)
        roots.append(self.root)
        self.control = sample_host.control_file(self.root)
        self.status_file = os.path.join(self.root, "status")
        self.pid_file = os.path.join(self.root, "pid")
        self.tmux = th.Tmux("telvo-run-test")
        env = sample_host.environment(self.root, FAKETIME_LIB)
        for name in unset:
            del env[name]
        if term is not None:
            env["TERM"] = term
        env.update(extra or {})
        command = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in env.items())
        command += " " + th.shell_words([TELVO] + args)
        self.script = ("%s & echo $! > %s; wait $!; echo $? > %s; echo NEXT-OUTPUT; exec sleep 3600"
                       % (command, shlex.quote(self.pid_file), shlex.quote(self.status_file)))

    def state(self):
        """What telvo is doing, for a wait that timed out."""
        pid = open(self.pid_file).read().strip() if os.path.exists(self.pid_file) else ""
        status = open(self.status_file).read().strip() if os.path.exists(self.status_file) else ""
        ps = subprocess.run(["ps", "-o", "pid,pgid,tpgid,stat,wchan:20,cmd", "-p", pid or "1"],
                            capture_output=True, text=True).stdout
        return "telvo pid %s, exit status %r\n%s" % (pid, status, ps)

    def start(self):
        global current
        if current is not None:
            current.tmux.kill()
        current = self
        self.tmux.start_shell_command(self.script, 80, 25, env={"LANG": "C.UTF-8"})

    def pid(self):
        pid = th.read_when_written(self.pid_file)
        if pid is None:
            raise SystemExit("no pid")
        return int(pid)

    def wait_status(self, timeout=TIMEOUT):
        status = th.read_when_written(self.status_file, timeout)
        if status is None:
            failures.append("telvo did not end")
            raise SystemExit(1)
        return int(status)

    def check_handed_back(self, status):
        check("exit status %d" % status, self.wait_status() == status)
        check("main screen again", not self.tmux.alternate_on())
        check("cursor visible", self.tmux.cursor_visible())

    def records(self):
        return os.path.getsize(self.control) // 128


CLOCK = re.compile(r" ?1?\d:\d\d:\d\d[ap]m")


def serve_fifo(fifo, data):
    """Waits (polling) until telvo opens the FIFO for reading, then gives it data: so the test
    decides when a request may go on."""
    def opened():
        try:
            return [os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)]
        except OSError:  # ENXIO: no reader yet
            return None
    fd = th.wait_until(opened, TIMEOUT, 0.01)
    if fd is None:
        failures.append("telvo never opened " + fifo)
        raise SystemExit(1)
    fd = fd[0]
    # A fresh FIFO takes the name before this one is written and closed, so the next open waits
    # for the next serve instead of meeting this writer before it is closed.
    os.mkfifo(fifo + ".next")
    os.rename(fifo + ".next", fifo)
    os.set_blocking(fd, True)
    os.write(fd, data)
    os.close(fd)


def check_record(what, record):
    """The record lines stand on the terminal after the hand-back, each a whole line from column
    1, in order, just before the shell's next output (record empty: no line of the run at all)."""
    wait_for("the shell's next output", lambda r: any("NEXT-OUTPUT" in row for row in r))
    shown = lines()
    before = shown[:shown.index("NEXT-OUTPUT")] if "NEXT-OUTPUT" in shown else shown
    before = [line for line in before if line and not line.startswith("telvo: ")]
    check("%s: the record stands before the next output: %r" % (what, record), before == record)


colour_parameters = th.colour_parameters  # the SGR colours of a capture-pane -e
attribute_parameters = th.attribute_parameters  # every SGR parameter of a capture-pane -e


def weekday_run():
    print("-- MON 123/045 234/567 on a Monday")
    run = Run(["MON", "123/045", "234/567"])
    # Each request reads GTMDIR.BBS once, before its request lines show. Served through a FIFO,
    # the run waits there: first on the run screen alone, then with the first request's lines
    # standing. The messages go in together once every request is made.
    areas = os.path.join(run.root, "GT", "GTMDIR.BBS")
    data = open(areas, "rb").read()
    os.remove(areas)
    os.mkfifo(areas)
    run.start()
    rows = wait_for("the clock in columns 55 to 64",
                    lambda r: CLOCK.fullmatch(at(r, 10, 55, 10)) is not None)
    first = at(rows, 10, 55, 10)
    check("clock shows %r" % first, first.startswith("10:00:"))
    rows = wait_for("the clock to move on", lambda r: CLOCK.fullmatch(at(r, 10, 55, 10))
                    is not None and at(r, 10, 55, 10) != first)
    check("clock moved on to %r" % at(rows, 10, 55, 10), True)
    check("no request line yet", rows[12].strip(" ║") == "" and run.records() == 47)
    serve_fifo(areas, data)
    rows = wait_for("the first request's lines", lambda r: at(r, 15, 37, 10) == "Ben Okafor")
    check("title TELVO v1.05ß centred from column 34", at(rows, 10, 34, 12) == "TELVO v1.05ß")
    check("date from column 15", at(rows, 10, 15, 10) == "07/12/2026")
    check("maker line on row 19 from column 24",
          at(rows, 19, 24, 33) == "Copyright 1994-2026 Orrin Telvane")
    check("band headings on row 13",
          at(rows, 13, 13, 54) == " Sender                 Receiver             Net/Node ")
    check("first request: sender from column 14, receiver from 37, address from 58",
          at(rows, 15, 14, 10) == "Mara Quill" and at(rows, 15, 37, 10) == "Ben Okafor"
          and at(rows, 15, 58, 7) == "123/045")
    check("nothing written while requests are still made", run.records() == 47)
    serve_fifo(areas, data)
    report2 = " Writing Msg #49 To Cyril Ambler "
    rows = wait_for("the second request's report",
                    lambda r: at(r, 17, 40 - len(report2) // 2, len(report2)) == report2)
    check("second request's names",
          at(rows, 15, 37, 12) == "Cyril Ambler" and at(rows, 15, 58, 7) == "234/567")
    # The banner may reach the pane over more than one read of tmux: its last line shown first.
    rows = wait_for("the closing banner", lambda r: "Thank You For Using TELVO v1.05ß" in r[7]
                    and "Data line:" in r[15])
    check("banner line 1 from column 23", at(rows, 8, 23, 32) == "Thank You For Using TELVO v1.05ß")
    check("banner line 2 from column 25", at(rows, 10, 25, 29) == "Copr. 1994-2026 Orrin Telvane")
    check("contact lines", [rows[i].strip(" ║") for i in (11, 13, 15)] ==
          ["Written by Orrin Telvane", "Board: Lantern Rock BBS, 999/001",
           "Data line: (802) 555-0142, 24 hrs"])
    check("run screen gone with the banner", "Cyril Ambler" not in "".join(rows))
    check("the screen in colour", colour_parameters(current.tmux.capture(escapes=True)))
    run.check_handed_back(0)
    check("two messages written", run.records() == 49)
    check_record("weekday run", [
        "Sender Mara Quill, Receiver Ben Okafor, Net/Node 123/045: Writing Msg #48 To Ben Okafor",
        "Sender Mara Quill, Receiver Cyril Ambler, Net/Node 234/567: Writing Msg #49 To Cyril Ambler"])


def no_colour_run():
    print("-- NO_COLOR=1 MON 123/045 on a Monday")
    run = Run(["MON", "123/045"], extra={"NO_COLOR": "1"})
    run.start()
    rows = wait_for("the report", lambda r: any("Writing Msg #48 To Ben Okafor" in row for row in r))
    captured = current.tmux.capture(escapes=True)
    check("the run screen shows", "TELVO v1.05ß" in "".join(rows))
    check("no colour on the screen: %s" % sorted(colour_parameters(captured)),
          not colour_parameters(captured))
    check("bold and reverse stand in", {"1", "7"} <= attribute_parameters(captured))
    run.check_handed_back(0)
    check("one message written", run.records() == 48)


def quiet_run():
    print("-- --quiet MON 123/045 on a Monday")
    run = Run(["--quiet", "MON", "123/045"])
    run.start()
    wait_for("the report", lambda r: any("Writing Msg #48 To Ben Okafor" in row for row in r))
    run.check_handed_back(0)
    check("one message written", run.records() == 48)
    check_record("quiet run", [])


def not_the_day_run():
    print("-- TUE 123/045 on a Monday")
    run = Run(["TUE", "123/045"])
    run.start()
    notice = "Today is MONDAY, Nothing done"
    rows = wait_for("the day-check notice", lambda r: notice in r[12])
    check("notice from column 26 on row 13", at(rows, 13, 26, len(notice)) == notice)
    check("window from column 22 to 57", rows[11][21] != " " and rows[11][56] != " "
          and rows[11][20] == " " and rows[11][57] == " ")
    check("no run screen", "TELVO v1.05ß" not in "".join(rows))
    wait_for("the closing banner", lambda r: "Thank You For Using TELVO" in r[7])
    run.check_handed_back(0)
    check("nothing written", run.records() == 47)
    check_record("not the day", ["Today is MONDAY, Nothing done"])


def setup_error_run():
    print("-- OMBPATH not set")
    run = Run(["NOW", "123/045"], unset=("OMBPATH",))
    run.start()
    first = "  The OMBPATH Evironment variable is not SET "
    second = "  Place 'SET OMBPATH=drive:\\path' in your AUTOEXEC.BAT file "
    rows = wait_for("the error lines", lambda r: first.strip() in r[10])
    check("first line from column 18 on row 11", at(rows, 11, 18, len(first)) == first)
    check("second line centred on row 13", at(rows, 13, 40 - len(second) // 2, len(second)) == second)
    wait_for("the closing banner", lambda r: "Thank You For Using TELVO" in r[7])
    run.check_handed_back(78)
    check("nothing written", run.records() == 47)
    check_record("OMBPATH not set", [first.strip(), second.strip()])


def missing_host_file_run():
    print("-- schedule.bbs missing")
    run = Run(["NOW", "123/045"])
    os.remove(os.path.join(run.root, "GT", "schedule.bbs"))
    run.start()
    expected = "telvo: File not found: %s/GT/schedule.bbs" % run.root
    rows = wait_for("the report", lambda r: expected in "".join(row.rstrip() for row in r))
    run.check_handed_back(66)
    check("no screen of the run was left behind", not any("TELVO" in row for row in rows))


def stopped_run(args, waiting_for, shown, signum, records):
    """A stop signal during one of the pauses: the pause ends at once, nothing more is shown or
    written, the terminal is handed back and the status is 128 + the signal."""
    name = signal.Signals(signum).name
    print("-- %s during the pause after %s" % (name, waiting_for))
    run = Run(args)
    run.start()
    wait_for(waiting_for, lambda r: any(shown in row for row in r))
    os.kill(run.pid(), signum)
    started = time.monotonic()
    status = run.wait_status()
    elapsed = time.monotonic() - started
    check("ended within 1 s of the signal (%.2f s)" % elapsed, elapsed < 1.0)
    run.check_handed_back(128 + signum)
    rows = wait_for("the stop report",
                    lambda r: any("telvo: Stopped by signal %d" % signum in row for row in r))
    if "Thank You" not in shown:
        check("no banner", not any("Thank You" in row for row in rows))
    check("%d messages in the base" % records, run.records() == records and status == 128 + signum)


RUN_SCREEN_MARKS = ("\u2551", "\u2550", "\u2554", "\u255d", "TELVO", "Sender", "Writing Msg")


def check_clean_terminal(what, rows, allowed=(), record=()):
    """Nothing of the run screen stands on the terminal, lines in allowed and the record's whole
    lines apart."""
    left = [row.rstrip() for row in rows if row.strip() and not any(a in row for a in allowed)
            and row.rstrip() not in record]
    check("%s: nothing of the run screen remains" % what,
          not any(mark in row for row in left for mark in RUN_SCREEN_MARKS))


def check_next_output(what, run, status, report=None, record=()):
    """The shell's next output (NEXT-OUTPUT) starts in column 1, after the report if any, and
    the record's lines stand before it."""
    run.check_handed_back(status)
    rows = wait_for("the shell's next output", lambda r: any("NEXT-OUTPUT" in row for row in r))
    line = [row for row in rows if "NEXT-OUTPUT" in row][0]
    check("%s: next output from column 1" % what, line.rstrip() == "NEXT-OUTPUT")
    if report is not None:
        check("%s: report %r from column 1" % (what, report),
              any(row.startswith(report) for row in rows))
    check_record(what, list(record))
    check_clean_terminal(what, lines(), allowed=("NEXT-OUTPUT", "telvo: "), record=record)


def no_alternate_screen_error_run():
    print("-- TERM=linux: a run-time error")
    run = Run(["NOW", "/T:BAD.LST", "123/045"], term="linux")
    with open(os.path.join(run.root, "TELVO", "BAD.LST"), "w") as f:
        f.write("C:\\NOWHERE\\MISSING.TXT\r\n")
    run.start()
    check_next_output("error end", run, 66, report="telvo: Path not found")


def no_alternate_screen_stopped_run():
    print("-- TERM=linux: SIGTERM during the pause after the requests")
    run = Run(["MON", "123/045"], term="linux")
    run.start()
    wait_for("the report", lambda r: any("Writing Msg #48" in row for row in r))
    os.kill(run.pid(), signal.SIGTERM)
    check_next_output("SIGTERM", run, 128 + signal.SIGTERM, report="telvo: Stopped by signal",
                      record=["Sender Mara Quill, Receiver Ben Okafor, Net/Node 123/045: "
                              "Writing Msg #48 To Ben Okafor"])


def no_alternate_screen_orderly_run():
    print("-- TERM=linux: an orderly end")
    run = Run(["TUE", "123/045"], term="linux")
    run.start()
    wait_for("the closing banner", lambda r: any("Thank You For Using TELVO" in row for row in r))
    check_next_output("orderly end", run, 0, record=["Today is MONDAY, Nothing done"])


# The scenarios by name, in the order a run of them all takes. Each starts from nothing of another.
SCENARIOS = {
    "weekday": weekday_run,
    "not_the_day": not_the_day_run,
    "setup_error": setup_error_run,
    "missing_host_file": missing_host_file_run,
    "sigterm_after_requests": lambda: stopped_run(
        ["MON", "123/045"], "the report", "Writing Msg #48 To Ben Okafor", signal.SIGTERM, 48),
    "sigint_during_notice": lambda: stopped_run(
        ["TUE", "123/045"], "the day-check notice", "Today is MONDAY, Nothing done",
        signal.SIGINT, 47),
    "sighup_during_banner": lambda: stopped_run(
        ["MON"], "the closing banner", "Thank You For Using TELVO", signal.SIGHUP, 47),
    "no_alternate_screen_error": no_alternate_screen_error_run,
    "no_alternate_screen_sigterm": no_alternate_screen_stopped_run,
    "no_alternate_screen_orderly": no_alternate_screen_orderly_run,
    "no_colour": no_colour_run,
    "quiet": quiet_run,
}


def main():
    global TELVO, SOURCE, FAKETIME_LIB
    args = th.scenario_arguments("build/telvo's screens on a real terminal", SCENARIOS,
                                 ["TELVO_BINARY", "SOURCE_DIR", "FAKETIME_LIBRARY"])
    TELVO, SOURCE, FAKETIME_LIB = args.paths
    try:
        for name in args.scenario or SCENARIOS:
            SCENARIOS[name]()
    except SystemExit as stop:
        if stop.code not in (None, 0, 1):
            failures.append(str(stop.code))
    return report()


if __name__ == "__main__":
    sys.exit(main())
