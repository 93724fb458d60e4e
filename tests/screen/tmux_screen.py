#!/usr/bin/python3
"""The screen on a real terminal: runs screen_demo in tmux (private socket, UTF-8, an interactive
bash with job control) and reads the screen back with capture-pane -e. Checks the window's
glyphs and colours, the ESC byte shown as its glyph, blink, the clock's seconds moving on,
suspend (Ctrl-Z) and fg, a start in the background (stopped at its first read, or running on)
and fg, Ctrl-Z, bg and fg, the frame edges standing out on the palettes of xterm and
xterm-16color, a resize to a smaller terminal and back, and the hand-back of the
terminal (main screen, cursor visible, echo on) after an orderly end, Ctrl-C, exit(), abort(),
the quit key (SIGQUIT), a segmentation fault, a breakpoint instruction and sent signals that
end the program (SIGUSR1, SIGUSR2, SIGALRM, SIGTRAP, SIGSYS), while a signal ignored at the start
leaves the screen up. Every wait polls the screen with a timeout. Each scenario runs in a tmux
server, shell and home directory of its own, so scenarios may run side by side.

usage: tmux_screen.py SCREEN_DEMO_PROGRAM [--scenario NAME]...
       tmux_screen.py --list
"""
import os
import re
import shlex
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal_harness as th  # noqa: E402

DEMO = None  # the program, from the command line
TIMEOUT = th.TIMEOUT
term = None  # the scenario's tmux server
home = None  # the scenario's home directory, which marks its screen_demo among others


def tmux(*args):
    return term(*args)


def pane(fmt):
    return term.display(fmt)


def capture():
    """The pane as a grid of its size, colours included."""
    return term.cells()


def row_text(screen, row):
    return screen.row_text(row)


def wait_for(what, check):
    result = th.wait_until(check, TIMEOUT)
    if not result:
        fail("timed out waiting for " + what + " (pane " + pane("#{pane_width}x#{pane_height}") +
             ")\n--- pane ---\n" +
             tmux("capture-pane", "-p", "-t", "t"))
    return result


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def expect(condition, message):
    if not condition:
        fail(message)


def window_shown():
    s = capture()
    return s if s.columns >= 67 and s.buffer[7][11].data == "\u2554" and \
        s.buffer[7][66].data == "\u2557" else None


def clock_text(screen):
    return "".join(screen.buffer[9][c].data for c in range(54, 64))


def cell(screen, row, column):
    """(glyph, foreground name, bright, background name, blink) of a cell (from 1). Bright shows
    as bold or as the 90-97 colours, whichever tmux sends."""
    c = screen.buffer[row - 1][column - 1]
    fg, bright = th.colour_name(c.fg)
    return (c.data, fg, bright or c.bold, th.colour_name(c.bg)[0], c.blink)


def demo(arguments=""):
    """The shell words that start screen_demo with its standard input on this scenario's FIFO:
    the presenter reads the terminal's input itself (answers and typed keys, which it drops), so
    the line that ends the demo comes through the FIFO (release_demo), not from the keyboard."""
    return "%s %s0<>%s" % (shlex.quote(DEMO), arguments + " " if arguments else "",
                           shlex.quote(fifo))


def release_demo():
    """The line screen_demo waits for before it ends."""
    fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
    try:
        os.write(fd, b"\n")
    finally:
        os.close(fd)


def type_line(line):
    tmux("send-keys", "-t", "t", "-l", line)
    tmux("send-keys", "-t", "t", "Enter")


def check_handed_back(marker, what=""):
    screen = wait_for(marker, lambda: (lambda s: s if any(marker in row_text(s, r)
                                                          for r in range(s.lines)) else None)(capture()))
    expect(pane("#{alternate_on}") == "0", "still on the alternate screen after " + marker + what)
    expect(pane("#{cursor_flag}") == "1", "cursor left hidden after " + marker)
    return screen


def start_shell():
    """A fresh tmux server running an interactive bash (UTF-8, job control) in an environment of
    its own, with a fresh home directory for sanitizer logs; returns once the prompt shows."""
    global term, home, fifo
    home = tempfile.mkdtemp(prefix="telvo-tmux-")
    os.mkdir(os.path.join(home, "crash"))
    fifo = os.path.join(home, "demo.in")
    os.mkfifo(fifo)
    env = {"LANG": "C.UTF-8", "TERM": "tmux-256color", "PS1": "$ ", "HOME": home,
           "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
           "TSAN_OPTIONS": "log_path=%s/tsan" % home, "ASAN_OPTIONS": "log_path=%s/asan" % home,
           "UBSAN_OPTIONS": "log_path=%s/ubsan" % home}
    if "TZ" in os.environ:
        env["TZ"] = os.environ["TZ"]  # the program's local time is the test's
    term = th.Tmux("telvo-screen-test").start_interactive_bash(80, 25, env)


def end_shell():
    """Checks that no sanitizer reported, then ends the server and removes the home directory."""
    try:
        leftovers = [f for f in os.listdir(home) if f.split(".")[0] in ("tsan", "asan", "ubsan")]
        expect(not leftovers, "sanitizer reports: %s" % leftovers)
    finally:
        term.kill()
        shutil.rmtree(home, ignore_errors=True)


def main():
    global DEMO
    args = th.scenario_arguments("screen_demo on a real terminal", SCENARIOS,
                                 ["SCREEN_DEMO_PROGRAM"])
    DEMO = args.paths[0]
    for name in args.scenario or SCENARIOS:
        start_shell()
        try:
            SCENARIOS[name]()
        finally:
            end_shell()
    print("tmux: %s as expected" % ", ".join(args.scenario or SCENARIOS))


def run_orderly():
    # The program runs as a job of its own, so that Ctrl-Z stops it alone.
    type_line("clear; %s" % demo())
    wait_for("the raised window", window_shown)
    s = wait_for("the clock", lambda: (lambda c: c if c and re.fullmatch(
        r"[ 1]\d:\d\d:\d\d[ap]m", clock_text(c)) else None)(window_shown()))
    expect(pane("#{alternate_on}") == "1", "the screen is not on the alternate screen")
    expect(pane("#{cursor_flag}") == "0", "the cursor shows while the program hides it")
    top = row_text(s, 7)[11:67]
    expect(top == "\u2554\u2561Screen Demo\u255e" + "\u2550" * 41 + "\u2557", "top edge: %r" % top)
    # Style 8 on grey: top edge and left side bright white, right side and bottom edge black.
    expect(cell(s, 8, 12) == ("\u2554", "white", True, "white", False), "corner %r" % (cell(s, 8, 12),))
    expect(cell(s, 8, 14)[1:3] == ("white", True), "title colour %r" % (cell(s, 8, 14),))
    expect(cell(s, 8, 67) == ("\u2557", "black", False, "white", False), "%r" % (cell(s, 8, 67),))
    expect(cell(s, 12, 12) == ("\u2551", "white", True, "white", False), "%r" % (cell(s, 12, 12),))
    expect(cell(s, 12, 67) == ("\u2551", "black", False, "white", False), "%r" % (cell(s, 12, 67),))
    expect(cell(s, 19, 40) == ("\u2550", "black", False, "white", False), "%r" % (cell(s, 19, 40),))
    expect(cell(s, 10, 15) == ("2", "black", True, "white", False), "date %r" % (cell(s, 10, 15),))
    data = row_text(s, 12)[14:33]
    expect(data == "data: \u2190[31mred?\u2190[0m", "data line %r" % data)
    expect(cell(s, 13, 27)[1:4] == ("black", True, "white"), "ESC bytes changed colours")
    expect(cell(s, 15, 15) == ("b", "red", False, "blue", True), "blink %r" % (cell(s, 15, 15),))
    expect(cell(s, 10, 55)[1:4] == ("black", True, "white"), "clock colour %r" % (cell(s, 10, 55),))

    first = clock_text(s)
    wait_for("the clock's seconds to move on", lambda: clock_text(capture()) != first)

    # Ctrl-Z hands the terminal back; fg takes it again and redraws.
    tmux("send-keys", "-t", "t", "C-z")
    wait_for("the suspended job", lambda: pane("#{alternate_on}") == "0" and
             any("Stopped" in row_text(capture(), r) for r in range(25)))
    expect(pane("#{cursor_flag}") == "1", "cursor hidden while suspended")
    type_line("fg")
    s = wait_for("the redrawn window", window_shown)
    expect(pane("#{alternate_on}") == "1", "not back on the alternate screen after fg")
    again = clock_text(s)
    wait_for("the clock after fg", lambda: clock_text(capture()) != again)

    # A smaller terminal shows the top-left part; back at 80 x 25 all of it.
    tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
    s = wait_for("the cut window", lambda: (lambda c: c if c.columns == 60 and
                 c.buffer[7][11].data == "\u2554" and c.buffer[7][59].data == "\u2550" and
                 row_text(c, 9)[14:24] == "22/12/2026" else None)(capture()))
    # tmux keeps the cut-off cells, so the old clock shows at once: wait until the program draws
    # the right part again (its seconds move on).
    tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
    stale = clock_text(wait_for("the pane at 80 x 25", window_shown))
    wait_for("the whole window redrawn", lambda: (lambda c: c and clock_text(c) != stale)(
        window_shown()))

    release_demo()
    wait_for("the end of the program", lambda: pane("#{alternate_on}") == "0")
    type_line("echo EXIT=$?; stty -a | tr ' ;' '\\n\\n' | grep -qx echo && echo ECHO=on")
    s = check_handed_back("EXIT=0")
    rows = [row_text(s, r) for r in range(s.lines)]
    held = [i for i, r in enumerate(rows) if "held back until the screen is gone" in r]
    ended = [i for i, r in enumerate(rows) if r.startswith("EXIT=0")]
    expect(held and ended and held[0] < ended[0], "held-back line missing or out of order")
    wait_for("echo restored", lambda: any("ECHO=on" in row_text(capture(), r) for r in range(25)))


def window_gone(s):
    text = "".join(row_text(s, r) for r in range(s.lines))
    return not any(mark in text for mark in ("\u2554", "\u2551", "\u2550", "Screen Demo"))


def expect_next_output_clean(marker, what):
    """The shell's output marker starts in column 1, and nothing of the window is left."""
    s = wait_for(marker, lambda: (lambda c: c if any(marker in row_text(c, r)
                                                     for r in range(c.lines)) else None)(capture()))
    rows = [row_text(s, r) for r in range(s.lines)]
    expect(any(row.startswith(marker) for row in rows), "%s: %r not in column 1" % (what, marker))
    expect(window_gone(s), "%s: the window is still on the terminal" % what)


def run_no_alternate_screen():
    # TERM=linux has no alternate screen: Ctrl-Z and every end leave a cleared terminal, so the
    # shell's next output starts in column 1 of a clean line.
    type_line("clear; TERM=linux %s" % demo())
    wait_for("the window (TERM=linux)", window_shown)
    tmux("send-keys", "-t", "t", "C-z")
    expect_next_output_clean("[1]+", "Ctrl-Z with TERM=linux")
    type_line("fg")
    wait_for("the window after fg (TERM=linux)", window_shown)
    release_demo()
    wait_for("the end of the program", lambda: window_gone(capture()))
    type_line("echo EXIT=$?")
    expect_next_output_clean("EXIT=0", "orderly end with TERM=linux")


def run_palette(term_type):
    # On a terminal of 8 or 16 colours, white on light grey would all but vanish in xterm's own
    # palette (#FFFFFF on #E5E5E5): the frame's light edge goes out in a colour that stands out
    # from the window's background on that palette, as does its dark edge.
    type_line("clear; TERM=%s %s" % (term_type, demo()))
    s = wait_for("the window (TERM=%s)" % term_type, window_shown)

    def shown(c):
        """The palette colour a cell's foreground and background show in."""
        fg, bg = c.fg[1], c.bg[1]
        return (fg + 8 if c.bold and fg < 8 else fg), bg

    palette = th.terminal_palette(term_type)
    for what, row, column in (("light edge", 8, 12), ("left side", 12, 12),
                              ("dark edge", 19, 40), ("right side", 12, 67)):
        c = s.buffer[row - 1][column - 1]
        expect(c.fg is not None and c.bg is not None and c.fg[0] == "index",
               "%s with TERM=%s: no palette colours (%r)" % (what, term_type, c))
        fg, bg = shown(c)
        distance = sum(((palette[fg] >> k & 255) - (palette[bg] >> k & 255)) ** 2
                       for k in (16, 8, 0)) ** 0.5
        expect(fg != bg and distance >= 64, "%s with TERM=%s: colour %d on %d (%.0f apart)"
               % (what, term_type, fg, bg, distance))
    release_demo()
    wait_for("the end of the program", lambda: pane("#{alternate_on}") == "0")


def run_live_clock():
    # The clock shows the true local time: never ahead of it, at most a second behind (the second
    # it shows is the true one or the one before).
    type_line("clear; %s" % demo())
    wait_for("the clock", lambda: (lambda c: c and re.fullmatch(
        r"[ 1]\d:\d\d:\d\d[ap]m", clock_text(c)))(window_shown()))
    for _ in range(12):
        before = time.time()
        shown = clock_text(capture())
        after = time.time()
        hour, minute, second = (int(v) for v in shown[:8].split(":"))
        hour = hour % 12 + (12 if shown.endswith("pm") else 0)
        day = time.localtime(before)
        start = time.mktime(day[:3] + (0, 0, 0) + day[6:8] + (-1,))
        at = start + hour * 3600 + minute * 60 + second
        if at > after + 43200:  # shown before midnight, read after it
            at -= 86400
        expect(at <= after, "the clock %r is ahead of the true time" % shown)
        # A shown second stands for the whole second; one a second behind the true one is the most.
        expect(int(before) - int(at) <= 1, "the clock %r is more than a second behind (%.3f s)"
               % (shown, before - at))
        time.sleep(0.23)
    release_demo()
    wait_for("the end of the program", lambda: pane("#{alternate_on}") == "0")


def demo_pid_and_state():
    """The pid and process state letter (R, S, T...) of this scenario's screen_demo, or None."""
    return th.find_process(DEMO, "HOME=" + home)


def demo_state():
    found = demo_pid_and_state()
    return found[1] if found else None


def presenter_looks():
    """How often screen_demo's presenter thread has slept since it started (once a look at
    whether the job is in the foreground, every 200 ms, while in the background), or None."""
    found = demo_pid_and_state()
    return th.presenter_sleeps(found[0]) if found else None


def expect_terminal_left_alone(what):
    # The presenter must not take the terminal: not after three of its looks at the foreground,
    # however long the machine takes to give it those.
    first = wait_for("the presenter thread " + what, lambda: [presenter_looks()] if
                     presenter_looks() is not None else None)[0]
    wait_for("three looks of the presenter at the foreground " + what,
             lambda: (presenter_looks() or 0) >= first + 3)
    expect(pane("#{alternate_on}") == "0", "a background job took the terminal " + what)
    expect("\u2554" not in "".join(row_text(capture(), r) for r in range(25)),
           "a background job drew on the terminal " + what)


def run_background_start():
    # Started with &, the program must not take the terminal; stopped there (SIGTTIN, as a read of
    # the terminal would stop it), fg brings it and its screen up.
    type_line("clear; %s &" % demo())
    wait_for("the background job to run", lambda: demo_state() in ("S", "R"))
    type_line("kill -TTIN %1")
    wait_for("the background job to stop", lambda: demo_state() == "T")
    expect(pane("#{alternate_on}") == "0", "a background job took the terminal")
    expect("\u2554" not in "".join(row_text(capture(), r) for r in range(25)),
           "a background job drew on the terminal")
    type_line("fg")
    wait_for("the window after fg", window_shown)
    release_demo()
    wait_for("the end of the program", lambda: pane("#{alternate_on}") == "0")
    type_line("echo EXIT=$?")
    check_handed_back("EXIT=0")


def run_background_running():
    # Started with & and never reading the terminal, the program runs on in the background; the
    # shell's fg then sends it no SIGCONT, yet the screen comes up. The same after Ctrl-Z and bg.
    type_line("clear; %s &" % demo("interrupt"))
    wait_for("the background job to run", lambda: demo_state() in ("S", "R"))
    expect_terminal_left_alone("(started with &)")
    expect(demo_state() in ("S", "R"), "the background job stopped: %s" % demo_state())
    type_line("fg")
    s = wait_for("the window after fg of a running job", window_shown)
    expect(pane("#{alternate_on}") == "1", "not on the alternate screen after fg")
    again = clock_text(s)
    wait_for("the clock after fg", lambda: clock_text(capture()) != again)

    tmux("send-keys", "-t", "t", "C-z")
    wait_for("the suspended job", lambda: pane("#{alternate_on}") == "0" and
             any("Stopped" in row_text(capture(), r) for r in range(25)))
    type_line("clear; bg")
    wait_for("the job running in the background", lambda: demo_state() in ("S", "R"))
    expect_terminal_left_alone("(after bg)")
    type_line("fg")
    wait_for("the window after bg and fg", window_shown)
    tmux("send-keys", "-t", "t", "C-c")
    wait_for("the end of the program", lambda: pane("#{alternate_on}") == "0")
    type_line("echo EXIT=$?")
    check_handed_back("EXIT=130")


def run_interrupt():
    # The stop signals are the main thread's: it records them, leaves its pause at once and
    # stops the screen on its way out.
    type_line("clear; %s" % demo("interrupt"))
    wait_for("the window (interrupt)", window_shown)
    tmux("send-keys", "-t", "t", "C-c")
    wait_for("the end of the program", lambda: pane("#{alternate_on}") == "0")
    type_line("echo EXIT=$?")
    check_handed_back("EXIT=130")


def run_exit_path():
    type_line("clear; %s; echo EXIT=$?" % demo("exit"))
    wait_for("the window (exit path)", window_shown)
    release_demo()
    check_handed_back("EXIT=0")


def run_crash(ending, key, status, send=None):
    """A crash with the screen up: the terminal is handed back from the signal handler. It runs
    in a plain sh, so that no job-control shell restores the terminal on the program's behalf;
    sanitizer reports of the deliberate crash go to a directory of their own. With send, the
    signal is sent to the program instead of a key."""
    inner = ("trap 'echo' QUIT; ASAN_OPTIONS=log_path=$HOME/crash/asan TSAN_OPTIONS=log_path=$HOME/crash/tsan "
             "%s; echo EXIT=$?; stty -a | tr ' ;' '\\n\\n' | grep -qx echo && echo ECHO=on"
             % demo(ending))
    type_line("clear; sh -c %s" % shlex.quote(inner))
    wait_for("the window (%s)" % (ending or key), window_shown)
    if key == "Enter":
        release_demo()
    elif send is None:
        tmux("send-keys", "-t", "t", key)
    else:
        os.kill(wait_for("the program's pid", demo_pid_and_state)[0], send)
        key = signal.Signals(send).name
    s = check_handed_back("EXIT=", ending or key)
    text = "\n".join(row_text(s, r) for r in range(s.lines))
    if status is not None:
        expect("EXIT=%d" % status in text, "%s ended otherwise: %s" % (ending or key, text.strip()))
    wait_for("echo restored after " + (ending or key),
             lambda: any("ECHO=on" in row_text(capture(), r) for r in range(25)))


def run_ignored_signal():
    # A signal ignored when the program starts stays ignored: the screen stays up.
    type_line("clear; sh -c %s" % shlex.quote("trap '' USR1; %s; echo EXIT=$?" % demo()))
    wait_for("the window (USR1 ignored)", window_shown)
    os.kill(wait_for("the program's pid", demo_pid_and_state)[0], signal.SIGUSR1)
    # A signal not ignored reaches the main thread, idle in its pause, as soon as it runs: once
    # the clock has moved on twice the program has been running with the signal long since.
    for _ in range(2):
        before = clock_text(capture())
        wait_for("the clock to move on", lambda: clock_text(capture()) != before)
    expect(pane("#{alternate_on}") == "1" and window_shown(), "an ignored SIGUSR1 took the screen")
    release_demo()
    check_handed_back("EXIT=0")


# The scenarios by name, in the order a run of them all takes; each in a shell of its own.
SCENARIOS = {
    "orderly": run_orderly,
    "no_alternate_screen": run_no_alternate_screen,
    "live_clock": run_live_clock,
    "palette_xterm-16color": lambda: run_palette("xterm-16color"),
    "palette_xterm": lambda: run_palette("xterm"),
    "background_start": run_background_start,
    "background_running": run_background_running,
    "interrupt": run_interrupt,
    "exit_path": run_exit_path,
    "abort": lambda: run_crash("abort", "Enter", 134),
    "quit_key": lambda: run_crash("", "C-\\", 131),  # SIGQUIT from the terminal's quit key
    "segv": lambda: run_crash("segv", "Enter", None),  # the status depends on the sanitizer in use
    "breakpoint": lambda: run_crash("breakpoint", "Enter", 128 + signal.SIGTRAP),
}
# Sent signals that end the program, those the kernel raises for faults among them.
for _sig in (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGTRAP, signal.SIGSYS):
    SCENARIOS["sent_" + _sig.name.lower()] = (lambda sig: lambda: run_crash(
        "", None, 128 + sig, send=sig))(_sig)
SCENARIOS["ignored_signal"] = run_ignored_signal


if __name__ == "__main__":
    main()
