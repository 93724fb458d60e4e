#!/usr/bin/python3
"""build/telvo typed into an interactive bash (job control on) in tmux (private socket, UTF-8,
TERM=xterm-256color), on a fresh sample host with the date set by faketime (a Monday).

  1. Ctrl-Z and fg, five times in a run of three requests: while the run waits for its first
     request (the host's GTMDIR.BBS is a FIFO the test serves), at once after the first fg, with
     the first request's lines standing while the second request waits, in the pause after the requests
     and in the closing banner. The run is started through a bash script that runs telvo as a
     child, through sh -c (sh staying telvo's parent), from a second interactive bash started in
     the first, and directly. Each time the run stops and the shell has the terminal, and after
     fg the screen comes back; the run ends by itself with status 0, having shown the closing
     banner, hands the terminal back and leaves a whole base: three new messages, telvo --check
     ending 0.
  2. Keys typed while the screen is up (a command line and Enter, q, Esc, the arrows) are not
     run by the shell afterwards, after an orderly end, SIGTERM and a set-up error (OMBPATH not
     set: its error lines and banner on the screen): the file the command line would touch
     stays absent, and no "command not found".
  3. Terminal sizes: at 132 x 50 the 80 x 25 screen is centred with nothing outside it; at
     60 x 20 and 80 x 24 its top-left part shows; after the hand-back one notice names the
     terminal's size at 60 x 20, which cuts the windows; at 80 x 24, which leaves out only the
     blank last row, and at 80 x 25 there is no notice.

  4. Ctrl-Z at moments spread over a two-request run, started through the wrapper script, sh -c
     and directly: twice in the opening wipes (the first 0.6 to 0.8 s), while the first request
     waits inside the message base's lock (held at its first fdatasync by a preloaded gate,
     sync_gate.cpp: the stop takes effect once the test opens the gate, and meanwhile the run
     has handed the terminal back and draws nothing), during the requests, in the pause after
     them, in the closing banner and in the closing wipes. After each stop the shell's Stopped
     line and prompt stand on the main screen with nothing of the run over them, nothing of the
     run is written after the Stopped line (read from the pane's output), the terminal has the
     shell's line editor's modes (-icanon -echo) and a line typed shows once; after fg the run
     goes on with its screen, and ends 0 with both messages written. A launcher's shell takes
     the terminal as soon as the launcher stops, in a race with the run's hand-back: a stop at
     which the shell was first (its prompt on the run screen, nothing of the run written after
     it) is allowed for the wrapper and sh -c, and counted. Two spreads of the moments ("early",
     "late") for each launcher.

Every wait polls the pane or the process with a deadline; a wait that runs out fails the
scenario, naming the step that hung and showing the pane and telvo's state. Each scenario runs
on a tmux server, shell and sample host of its own, so scenarios may run side by side.

usage: tmux_shell_runs.py TELVO_BINARY SOURCE_DIR FAKETIME_LIBRARY SYNC_GATE_LIBRARY
                         [--scenario NAME]... [--repeat N]
       tmux_shell_runs.py --list
"""
import fcntl
import os
import re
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

TELVO = SOURCE = FAKETIME_LIB = SYNC_GATE_LIB = None  # set from the command line
TIMEOUT = th.TIMEOUT
TARGETS = ["123/045", "234/567", "345/077"]  # three boards of the sample node list
BANNER = "Thank You For Using TELVO v1.05ß"
BANNER_LAST = "Data line: (802) 555-0142, 24 hrs"  # the banner's last line, written after the rest
TITLE = "TELVO v1.05ß"
OMBPATH_ERROR = "The OMBPATH Evironment variable is not SET"
STATUS = re.compile(r"^STATUS=(\d+)\s*$")
ANSWER = re.compile(r"\^\[\[\d+;\d+R|;\d+R")  # a cursor-position answer as the shell echoes it


class Failed(Exception):
    """A check of the scenario failed or a step hung: the message says which."""


def report_of(number):
    return "Writing Msg #%d" % number


class Shell:
    """An interactive bash in a fresh tmux server, its working directory a fresh sample host,
    with the host's environment, TELVO (the program's path) and a marker that tells this
    scenario's telvo from those of scenarios beside it."""

    def __init__(self, columns=80, lines=25, gated=False):
        """gated: the runs wait at their first fdatasync, inside the message base's lock, until
        the test opens the gate (open_gate), and what the pane's programs write is logged."""
        self.root = sample_host.make(SOURCE, "telvo-shell-")
        self.marker = "TELVO_TEST_HOST=" + self.root
        env = sample_host.environment(self.root, FAKETIME_LIB)
        self.gate = os.path.join(self.root, "sync-gate")
        if gated:
            os.mkfifo(self.gate)
            env.update(LD_PRELOAD=FAKETIME_LIB + ":" + SYNC_GATE_LIB,
                       TELVO_TEST_SYNC_GATE=self.gate)
        env.update(TELVO=TELVO, PATH="/usr/bin:/bin", TERM="xterm-256color",
                   HOME=self.root, TELVO_TEST_HOST=self.root)
        self.tmux = th.Tmux("telvo-shell-test")
        self.tmux.start_interactive_bash(columns, lines, env)
        self.log = os.path.join(self.root, "pane.log")  # what the pane's programs write, gated
        if gated:
            self.tmux("pipe-pane", "-o", "-t", self.tmux.target, "cat >> " + self.log)
        self.pid = None  # telvo's pid once seen
        self.type_line("cd " + self.root)

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        """Ends the server and any run a failed scenario left stopped or hung; removes the host,
        or keeps it for a look when the scenario failed."""
        self.tmux.kill()
        if self.pid is not None and self.process() is not None:
            os.kill(self.pid, signal.SIGKILL)
        if failure is None:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print("sample host kept in " + self.root)

    # Waiting, with the step named when it runs out.

    def wait(self, step, condition, timeout=TIMEOUT):
        result = th.wait_until(condition, timeout)
        if not result:
            pane = self.tmux.capture()
            hint = ("\n(the terminal's cursor-position answer reached the shell's input)"
                    if ANSWER.search(pane) else "")
            raise Failed("hung at step: %s (%.0f s)%s\n--- pane ---\n%s\n%s"
                         % (step, timeout, hint, pane, self.process_state()))
        return result

    def check_no_answer_left(self):
        """No answer of the terminal to the presenter's cursor-position request (ESC [ r ; c R)
        reached the shell: the shell echoes one as ^[[r;cR, or as ;cR after reading ESC [ r."""
        pane = self.tmux.capture()
        check("no cursor-position answer reached the shell", not ANSWER.search(pane), pane)

    def process(self):
        """(pid, state letter) of this scenario's telvo, or None when none runs."""
        found = th.find_process(TELVO, self.marker)
        if found is not None:
            self.pid = found[0]
        return found

    def process_state(self):
        found = self.process()
        if found is None:
            return "telvo: not running"
        ps = subprocess.run(["ps", "-o", "pid,ppid,pgid,tpgid,stat,wchan:24,cmd", "-s",
                             str(os.getsid(found[0]))], capture_output=True, text=True).stdout
        threads = []
        for tid in sorted(os.listdir("/proc/%d/task" % found[0]) if self.process() else []):
            try:
                with open("/proc/%d/task/%s/wchan" % (found[0], tid)) as f:
                    wchan = f.read()
                with open("/proc/%d/task/%s/syscall" % (found[0], tid)) as f:
                    call = f.read().split()[0]
                threads.append("  thread %s: %s, system call %s" % (tid, wchan, call))
            except OSError:
                pass
        return "telvo pid %d, state %s\n%s%s" % (found[0], found[1], ps, "\n".join(threads))

    def prompt_shown(self):
        """True when the pane's last line that is not blank is the prompt alone."""
        rows = [row.rstrip() for row in self.tmux.rows() if row.strip()]
        return bool(rows) and rows[-1] == "$"

    def type_line(self, line):
        self.tmux.type_line(line)
        self.wait("the prompt after %r" % line, self.prompt_shown)

    def start(self, command_line, shown=TITLE):
        """Types a command line that starts telvo; returns once its screen shows shown."""
        self.tmux.type_line(command_line)
        self.wait("telvo to start", self.process)
        self.wait("the screen to come up", lambda: self.screen_shows(shown))

    def screen_shows(self, text):
        return self.tmux.alternate_on() and self.tmux.shows(text)

    def wait_end(self, step="the run to end by itself", timeout=TIMEOUT):
        """Waits until telvo has ended and the shell shows its prompt on the main screen, then
        asks the shell for the run's status."""
        self.wait(step, lambda: self.process() is None and not self.tmux.alternate_on()
                  and self.prompt_shown(), timeout)
        self.tmux.type_line('echo "STATUS=$?"')
        rows = self.wait("the shell to print the status",
                         lambda: [r for r in self.tmux.rows() if STATUS.match(r)])
        return int(STATUS.match(rows[-1]).group(1))

    def records(self):
        return sample_host.records(self.root)


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        raise Failed(what + (": " + detail if detail else ""))


# ---- 1. Ctrl-Z and fg ------------------------------------------------------------------------

def parent_command(pid):
    """The command line of pid's parent, its words joined by blanks."""
    ppid = int(stat_fields(pid)[1])
    with open("/proc/%d/cmdline" % ppid, "rb") as f:
        return " ".join(w.decode() for w in f.read().split(b"\0") if w)


def stat_fields(pid):
    """The fields of /proc/pid/stat after the command's name (state first)."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()


def handed_to_shell(shell):
    """True when telvo is stopped and the terminal's foreground group is the shell's (the pane's,
    or the nested one that started telvo), showing its prompt on the main screen, or on the
    alternate screen when the shell took the terminal before telvo could hand it back (through a
    wrapper the shell sees the wrapper stop, and prints, at once): then telvo leaves the shell's
    terminal as the shell has it."""
    found = shell.process()
    if found is None or found[1] != "T":
        return False
    if shell.tmux.alternate_on():
        rows = shell.tmux.rows()
        stopped = [i for i, row in enumerate(rows) if "Stopped" in row]
        if not stopped or not any(row.startswith("$") for row in rows[stopped[-1] + 1:]):
            return False
    try:
        fields = stat_fields(found[0])
        foreground, parent = int(fields[5]), int(fields[1])
        return foreground in (int(shell.tmux.display("#{pane_pid}")), parent)
    except OSError:
        return False


def shell_modes(shell):
    """The pane terminal's modes as stty -a gives them."""
    tty = shell.tmux.display("#{pane_tty}")
    return subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True).stdout


def suspend_and_continue(shell, moment):
    """Ctrl-Z: the run stops and the shell has the terminal; fg: the run goes on, its screen back."""
    shell.tmux.suspend()
    shell.wait("Ctrl-Z %s: the run to stop and the shell to have the terminal" % moment,
               lambda: handed_to_shell(shell))
    # The shell's line editor reads with its own modes: no line input, no echo, not ours.
    modes = shell.wait("Ctrl-Z %s: the shell's own modes" % moment,
                       lambda: (lambda m: m if "-icanon" in m.split() and "-echo" in m.split()
                                else None)(shell_modes(shell)), timeout=5)
    check("Ctrl-Z %s: the shell's modes stand (-icanon -echo)" % moment, bool(modes))
    shell.tmux.type_line("fg")
    shell.wait("fg %s: the run to go on with its screen" % moment,
               lambda: (shell.process() or (0, "T"))[1] != "T" and shell.tmux.alternate_on())
    print("ok   Ctrl-Z and fg %s" % moment)


# How each scenario starts telvo from the shell: the command line, and what telvo's parent is.
# nested_bash types it into a second interactive bash started in the first, whose job telvo is.
# {targets} stands for the run's targets.
LAUNCHERS = {
    "wrapper": ("./telvo-wrapper.sh NOW {targets}", "/bin/bash ./telvo-wrapper.sh"),
    "sh_c": ("""sh -c '"$TELVO" "$@"; exit $?' sh NOW {targets}""", "sh -c"),
    "nested_bash": ('"$TELVO" NOW {targets}', "bash --norc -i"),
    "direct": ('"$TELVO" NOW {targets}', "bash --norc --noprofile -i"),
}


def launch(shell, launcher, targets, shown=TITLE):
    """Starts telvo for targets through the launcher (the wrapper script written first), and
    checks its parent; returns once its screen shows shown."""
    command_line, parent = LAUNCHERS[launcher]
    with open(os.path.join(shell.root, "telvo-wrapper.sh"), "w") as f:
        f.write('#!/bin/bash\n"$TELVO" "$@"\n')
    os.chmod(os.path.join(shell.root, "telvo-wrapper.sh"), 0o755)
    if launcher == "nested_bash":
        shell.type_line("bash --norc -i")
    shell.start(command_line.format(targets=" ".join(targets)), shown)
    pid = shell.process()[0]
    check("telvo runs under %r" % parent, parent_command(pid).startswith(parent),
          parent_command(pid))


def suspended_run(launcher):
    with Shell() as shell:
        areas = sample_host.AreasFifo(shell.root)
        launch(shell, launcher, TARGETS)

        def serve(which):
            if not areas.serve(TIMEOUT):
                raise Failed("hung at step: the %s request to read GTMDIR.BBS\n%s"
                             % (which, shell.process_state()))

        # The run waits for its first request's GTMDIR.BBS: no request line yet.
        suspend_and_continue(shell, "before the first request")
        suspend_and_continue(shell, "at once after fg")
        serve("first")
        # The messages go in together once every request is made: the first request's lines
        # stand, nothing is written yet.
        shell.wait("the first request's lines", lambda: shell.screen_shows("Ben Okafor"))
        check("nothing written while requests are still made",
              shell.records() == sample_host.FIRST_NEW - 1)
        suspend_and_continue(shell, "with the first request's lines standing, the second request "
                             "waiting")
        serve("second")
        serve("third")
        areas.restore()
        shell.wait("the last report", lambda: shell.screen_shows(report_of(50)))
        suspend_and_continue(shell, "in the pause after the requests")
        shell.wait("the closing banner", lambda: shell.screen_shows(BANNER))
        suspend_and_continue(shell, "in the closing banner")
        status = shell.wait_end()
        check("status 0 (%d)" % status, status == 0)
        if launcher == "nested_bash":
            shell.type_line("exit")
        check("three messages written (%d records)" % shell.records(),
              shell.records() == sample_host.FIRST_NEW + 2)
        rows = shell.tmux.capture(joined=True)
        check("the run's record stands after the hand-back",
              all(report_of(n) in rows for n in (48, 49, 50)))
        shell.check_no_answer_left()
        status, output = sample_host.check_base(TELVO, shell.root, FAKETIME_LIB)
        check("telvo --check ends 0", status == 0, output)


# ---- 2. keys typed during a run ----------------------------------------------------------------

def type_keys(shell):
    """Types a command line and Enter, then q, Esc, the arrows and Enter, at the run screen."""
    shell.tmux.type_line("touch TYPED")
    shell.tmux.send_keys("q", "Escape", "Up", "Down", "Left", "Right", "Enter")


def typed_keys_run(end):
    with Shell() as shell:
        if end == "setup_error":
            shell.start('env -u OMBPATH "$TELVO" NOW 123/045', shown=OMBPATH_ERROR)
            expected = 78
        else:
            shell.start('"$TELVO" NOW 123/045')
            expected = 0 if end == "orderly" else 128 + signal.SIGTERM
        type_keys(shell)
        if end == "sigterm":
            shell.wait("the report", lambda: shell.screen_shows(report_of(48)))
            type_keys(shell)
            os.kill(shell.process()[0], signal.SIGTERM)
        else:
            shell.wait("the closing banner", lambda: shell.screen_shows(BANNER))
            type_keys(shell)
        status = shell.wait_end()
        check("status %d (%d)" % (expected, status), status == expected)
        shell.tmux.type_line("echo DONE")
        shell.wait("DONE from the shell", lambda: any(r.rstrip() == "DONE" for r in shell.tmux.rows()))
        check("the typed command line was not run", not os.path.exists(os.path.join(shell.root, "TYPED")))
        pane = shell.tmux.capture(joined=True)
        check("no typed key reached the shell (no 'command not found')",
              "command not found" not in pane and "touch TYPED" not in pane, pane)
        shell.check_no_answer_left()


# ---- 3. sizes ----------------------------------------------------------------------------------

WIDTH, HEIGHT = 80, 25  # the screen's size


def notice(columns, lines):
    return ("telvo: notice: the terminal is %d x %d, smaller than the %d x %d the screen needs: "
            "only its top-left part was shown" % (columns, lines, WIDTH, HEIGHT))


def blank(cell):
    return cell.data == " " and cell.bg is None and not cell.reverse


def reference_screens():
    """The banner's cells at 80 x 25, the size the screen is drawn for, once its last line is
    there: its lines are written one after another, and may reach the pane over several frames."""
    with Shell(WIDTH, HEIGHT) as shell:
        shell.start('"$TELVO" NOW 123/045')
        shell.wait("the whole closing banner", lambda: shell.screen_shows(BANNER) and
                   BANNER in shell.tmux.rows()[7] and BANNER_LAST in shell.tmux.rows()[15])
        return shell.tmux.cells()


def same_cell(a, b):
    """The cells look the same: a blank's foreground does not show (an erase in the pen's
    background leaves it at the default)."""
    def look(c):
        return (c.data, None if c.data == " " else c.fg, c.bg, c.bold, c.blink, c.reverse)
    return look(a) == look(b)


def sized_run(columns, lines):
    reference = reference_screens()
    with Shell(columns, lines) as shell:
        top, left = max(0, (lines - HEIGHT) // 2), max(0, (columns - WIDTH) // 2)
        shell.start('"$TELVO" NOW 123/045')
        title = shell.wait("the title in the screen's row 10", lambda: (lambda g: g if TITLE in
                           g.row_text(top + 9) else None)(shell.tmux.cells()))
        check("title on the screen's row 10, from its column 34",
              title.row_text(top + 9)[left + 33:left + 45] == TITLE, title.row_text(top + 9))
        shown_rows, shown_columns = min(lines, HEIGHT), min(columns, WIDTH)

        def differ(grid):
            return [(r, c) for r in range(shown_rows) for c in range(shown_columns)
                    if not same_cell(grid.buffer[top + r][left + c], reference.buffer[r][c])]

        # The banner's lines reach the pane one after another: the wait is for all of its cells,
        # and the check names the cells that still differ when it runs out.
        last = []
        def banner_shown():
            last[:] = [shell.tmux.cells()]
            return last[0] if top + 7 < lines and BANNER in last[0].row_text(top + 7) \
                and not differ(last[0]) else None
        grid = th.wait_until(banner_shown) or last[0]
        check("the banner's %d x %d cells from row %d, column %d are those of 80 x 25"
              % (shown_columns, shown_rows, top, left), not differ(grid),
              "%d differ, first %r" % (len(differ(grid)), differ(grid)[:5]))
        outside = [(r, c) for r in range(lines) for c in range(columns)
                   if not (top <= r < top + HEIGHT and left <= c < left + WIDTH)
                   and not blank(grid.buffer[r][c])]
        check("nothing drawn outside the screen", not outside, "%r" % outside[:5])
        status = shell.wait_end()
        check("status 0 (%d)" % status, status == 0)
        text = shell.tmux.capture(joined=True)
        count = text.count("telvo: notice: the terminal is")
        # 80 x 24 leaves out only the screen's last row, blank on every screen: no notice.
        if columns < WIDTH or lines < HEIGHT - 1:
            check("the notice once after the hand-back: %r" % notice(columns, lines),
                  count == 1 and notice(columns, lines) in text, text)
        else:
            check("no notice about the size", count == 0, text)


# ---- 4. a stop at every moment of the run ------------------------------------------------------

RUN_SCREEN = re.compile("[═║╔╗╚╝]")  # the run screen's frames, which no main-screen line has
GATE_WAIT = ("wait_for_partner", "fifo_open")  # the kernel's names for an open of a FIFO waiting


# What of the run's own output may never follow the shell's Stopped line in the pane's output:
# the alternate screen's switch, the cursor-position question, a cursor address, a frame's glyph.
RUN_BYTES = re.compile(rb"\x1b\[\?1049|\x1b\[6n|\x1b\[\d+;\d+H|\xe2\x95[\x90-\xac]")


class Stops:
    """The stops of one run, read from the pane's output (a pipe-pane log): how many the shell
    has reported so far, and at how many the shell took the terminal before telvo could hand it
    back.

    A wrapper's or sh -c's shell stops with telvo and takes the terminal at once, in a race with
    telvo's hand-back that telvo can make short but not win every time from inside the program:
    should the shell be first, its Stopped line and prompt stand on the run screen, and telvo
    must write nothing over them. That outcome is counted, and allowed (for a wrapper or sh -c
    only) when telvo wrote nothing after the shell's Stopped line."""

    def __init__(self, shell, launcher):
        self.shell, self.launcher = shell, launcher
        self.count = 0
        self.shell_first = 0

    def output(self):
        with open(self.shell.log, "rb") as f:
            return f.read()

    def since_stop(self):
        """The pane's output since the shell's last Stopped line, or None before a new one."""
        out = self.output()
        if out.count(b"Stopped") <= self.count:
            return None
        return out[out.rindex(b"Stopped"):]

    def shell_shows_stop(self):
        """"main" when the main screen is up and shows the shell's new Stopped line and, after it,
        its prompt as the last line, with nothing of the run screen; "over" when, for a wrapper
        or sh -c, the shell was first and they stand on the run screen; else None."""
        tmux = self.shell.tmux
        if self.since_stop() is None:
            return None
        rows = tmux.rows()
        stopped = [i for i, row in enumerate(rows) if "Stopped" in row]
        if not stopped:
            return None
        if not tmux.alternate_on():
            return ("main" if self.shell.prompt_shown()
                    and not any(RUN_SCREEN.search(row) for row in rows) else None)
        prompt = any(row.startswith("$") for row in rows[stopped[-1] + 1:])
        return "over" if self.launcher != "direct" and prompt else None

    def check_shell_terminal(self, moment):
        """The shell has the terminal as it set it: telvo stopped, the shell's process group in
        the foreground, its Stopped line and prompt on the main screen with nothing of the run
        over them (or on the run screen when the shell was first), its line editor's modes
        (-icanon -echo) on the terminal, a line typed shown once and run, and nothing of the run
        written since the Stopped line."""
        shell = self.shell
        shell.wait("Ctrl-Z %s: telvo stopped, the shell's group in the foreground" % moment,
                   lambda: handed_to_shell(shell))
        where = shell.wait("Ctrl-Z %s: the shell's Stopped line and prompt on the main screen, "
                           "nothing of the run over them" % moment, self.shell_shows_stop)
        readline_modes = lambda: (lambda m: {"-icanon", "-echo"} <= set(m.split()))(
            shell_modes(shell))
        shell.wait("Ctrl-Z %s: the shell's modes (-icanon -echo)" % moment, readline_modes,
                   timeout=5)
        probe = "echo PROBE%d" % (self.count + 1)
        shell.tmux.type_line(probe)
        # Its output starts a row; when the shell was first, the run screen's cells stand behind.
        said = probe[5:]
        shell.wait("Ctrl-Z %s: the shell to run %r" % (moment, probe),
                   lambda: any(r.rstrip() == said or r.startswith(said + " ")
                               for r in shell.tmux.rows()))
        pane = shell.tmux.capture(joined=True)
        check("Ctrl-Z %s: the shell's prompt and modes stand (a typed line shown once)" % moment,
              pane.count(probe) == 1 and readline_modes() and not ANSWER.search(pane), pane)
        after = self.since_stop()
        check("Ctrl-Z %s: nothing of the run written after the shell's Stopped line" % moment,
              not RUN_BYTES.search(after), repr(after[:400]))
        self.count += 1
        if where == "over":
            self.shell_first += 1
            print("note the shell took the terminal first: its prompt on the run screen")

    def stop(self, moment, gate_held=False):
        """Ctrl-Z at this moment, the checks of the shell's terminal, then fg: the run goes on
        with its screen. gate_held: the run waits inside the base's lock, so the stop takes
        effect once the test opens the gate; until then the run has handed the terminal back
        and draws nothing."""
        shell = self.shell
        shell.tmux.suspend()
        if gate_held:
            if self.launcher == "direct":
                shell.wait("Ctrl-Z %s: the terminal handed back at once" % moment,
                           lambda: not shell.tmux.alternate_on())
            else:  # the launcher stops at once, and the shell says so
                shell.wait("Ctrl-Z %s: the terminal handed back at once, the launcher's Stopped "
                           "line and prompt" % moment, self.shell_shows_stop)
            check("Ctrl-Z %s: still inside the lock" % moment, base_locked(shell))
            open_gate(shell)
        self.check_shell_terminal(moment)
        shell.tmux.type_line("fg")
        shell.wait("fg %s: the run to go on with its screen" % moment,
                   lambda: (shell.process() or (0, "T"))[1] != "T" and shell.tmux.alternate_on())
        print("ok   Ctrl-Z and fg %s" % moment)


def base_locked(shell):
    """True when another process holds a lock on the host's MESSAGE.CTL."""
    fd = os.open(sample_host.control_file(shell.root), os.O_RDWR)
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except OSError:
        return True
    finally:
        os.close(fd)  # a lock taken here goes with it


def at_gate(shell):
    """True when telvo's main thread waits at the gate on its first fdatasync."""
    found = shell.process()
    try:
        with open("/proc/%d/wchan" % found[0]) as f:
            return f.read().strip() in GATE_WAIT
    except (OSError, TypeError):
        return False


def open_gate(shell):
    """Lets the run's fdatasync go on."""
    fd = os.open(shell.gate, os.O_WRONLY | os.O_NONBLOCK)
    os.close(fd)


def alternate_for(shell, seconds):
    """Waits seconds on the run screen (placing a stop inside an animation, not a check)."""
    shell.wait("the run screen", shell.tmux.alternate_on)
    time.sleep(seconds)


def dissolving(shell, below):
    """True when the closing banner has begun to go (its line broken) and fewer than below of
    its glyphs remain, the run screen still up."""
    if not shell.tmux.alternate_on():
        return False
    rows = shell.tmux.rows()
    glyphs = sum(1 for row in rows for c in row if c != " ")
    return not any(BANNER in row for row in rows) and 0 < glyphs < below


# Where the stops of a run fall, by spread: seconds into the opening wipes (from when the run
# screen comes up, then after the first fg; they take at least 0.6 s, their 24 passes of 25 ms,
# and the two moments together stay within that), seconds into the pause after
# the requests and into the banner's, and how few of the banner's about 230 glyphs remain in the
# closing wipes (about 0.25 s).
SPREADS = {
    "early": {"opening": (0.05, 0.3), "pause": 0.2, "banner": 0.0, "closing": 229},
    "late": {"opening": (0.35, 0.15), "pause": 1.2, "banner": 1.5, "closing": 150},
}


def stop_moments_run(launcher, spread):
    """One two-request run with Ctrl-Z twice in the opening wipes, while the first request waits
    inside the base's lock, during the requests, in the pause after them, in the closing banner
    and in the closing wipes: after each the shell's terminal is the shell's, and after fg the
    run goes on; it ends 0 with both messages written."""
    when = SPREADS[spread]
    with Shell(gated=True) as shell:
        stops = Stops(shell, launcher)
        launch(shell, launcher, TARGETS[:2], shown="")  # the run screen up, the wipes begun
        for n, seconds in enumerate(when["opening"]):
            alternate_for(shell, seconds)
            stops.stop("in the opening wipes (%.2f s in, stop %d)" % (seconds, n + 1))
        shell.wait("the first request inside the base's lock", lambda: at_gate(shell)
                   and base_locked(shell))
        stops.stop("inside the base's lock", gate_held=True)
        # The second request goes in as soon as the first is written: the stop falls during it
        # or as the pause after the requests begins.
        shell.wait("a report", lambda: shell.screen_shows("Writing Msg #"))
        stops.stop("during the requests")
        shell.wait("the last report", lambda: shell.screen_shows(report_of(49)))
        time.sleep(when["pause"])
        stops.stop("in the pause after the requests (%.1f s in)" % when["pause"])
        shell.wait("the closing banner", lambda: shell.screen_shows(BANNER))
        time.sleep(when["banner"])
        stops.stop("in the closing banner (%.1f s in)" % when["banner"])
        shell.wait("the closing wipes", lambda: dissolving(shell, when["closing"]),
                   timeout=TIMEOUT)
        stops.stop("in the closing wipes")
        status = shell.wait_end()
        print("note the shell took the terminal first at %d of %d stops"
              % (stops.shell_first, stops.count))
        check("status 0 (%d)" % status, status == 0)
        check("two messages written (%d records)" % shell.records(),
              shell.records() == sample_host.FIRST_NEW + 1)
        shell.check_no_answer_left()
        status, output = sample_host.check_base(TELVO, shell.root, FAKETIME_LIB)
        check("telvo --check ends 0", status == 0, output)


# The scenarios by name. Each starts from nothing of another.
SCENARIOS = {
    "ctrl_z_wrapper": lambda: suspended_run("wrapper"),
    "ctrl_z_sh_c": lambda: suspended_run("sh_c"),
    "ctrl_z_nested_bash": lambda: suspended_run("nested_bash"),
    "ctrl_z_direct": lambda: suspended_run("direct"),
    **{"stop_moments_%s_%s" % (launcher, spread): (lambda l=launcher, s=spread:
                                                    stop_moments_run(l, s))
       for launcher in ("wrapper", "sh_c", "direct") for spread in SPREADS},
    "typed_keys_orderly": lambda: typed_keys_run("orderly"),
    "typed_keys_sigterm": lambda: typed_keys_run("sigterm"),
    "typed_keys_setup_error": lambda: typed_keys_run("setup_error"),
    "size_60x20": lambda: sized_run(60, 20),
    "size_80x24": lambda: sized_run(80, 24),
    "size_80x25": lambda: sized_run(80, 25),
    "size_132x50": lambda: sized_run(132, 50),
}


def main():
    global TELVO, SOURCE, FAKETIME_LIB, SYNC_GATE_LIB
    args = th.scenario_arguments(
        "build/telvo run from an interactive shell", SCENARIOS,
        ["TELVO_BINARY", "SOURCE_DIR", "FAKETIME_LIBRARY", "SYNC_GATE_LIBRARY"],
        lambda parser: parser.add_argument("--repeat", type=int, default=1,
                                           help="run each scenario this many times"))
    TELVO, SOURCE, FAKETIME_LIB, SYNC_GATE_LIB = args.paths
    failed = []
    for name in args.scenario or SCENARIOS:
        for attempt in range(args.repeat):
            print("-- %s (%d of %d)" % (name, attempt + 1, args.repeat))
            try:
                SCENARIOS[name]()
            except (Failed, th.TmuxError) as failure:
                print("FAIL %s" % failure)
                failed.append("%s #%d: %s" % (name, attempt + 1, str(failure).split("\n")[0]))
    if failed:
        print("FAILED:\n  " + "\n  ".join(failed))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
