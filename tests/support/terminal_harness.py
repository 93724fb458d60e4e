"""What the terminal test scripts share: a real terminal (tmux on a private socket) to run a
program in and read back, a pseudo-terminal run with a reader that can be paced, polling waits,
the SGR parser for capture-pane -e, the code page 437 glyphs and the bell count, and the look-up
of a test's process in /proc. No waits are fixed sleeps: every wait polls a condition with a
deadline.

A script imports it with
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import terminal_harness as th
"""
import argparse
import fcntl
import itertools
import os
import pty
import re
import select
import shlex
import struct
import subprocess
import termios
import time

TIMEOUT = 15.0  # seconds any one wait may take before the test fails
POLL = 0.05  # seconds between two looks at a condition

# The terminal sizes the screen tests run at (columns, lines).
SIZES = ((60, 20), (80, 24), (80, 25), (132, 50))

# Keys as tmux send-keys names them.
CTRL_Z, CTRL_C, CTRL_BACKSLASH, ENTER = "C-z", "C-c", "C-\\", "Enter"


# ---- waiting -------------------------------------------------------------------------------

def wait_until(condition, timeout=TIMEOUT, interval=POLL):
    """Calls condition() until it returns something true, and returns that; returns None when
    timeout seconds pass first. condition is called at least once."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def read_when_written(path, timeout=TIMEOUT):
    """The stripped text of the file at path once it exists and holds something other than
    blanks (a pid or status a shell wrote), or None when timeout seconds pass first."""
    def text():
        try:
            with open(path) as f:
                return f.read().strip()
        except OSError:
            return None
    return wait_until(text, timeout, 0.02)


# ---- code page 437 and the bell ------------------------------------------------------------

# Code page 437 glyphs of the control range; 20-7E and 80-FF come from Python's own cp437 codec.
_LOW = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
        "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
GLYPH = [_LOW[c] if c < 32 else "\u2302" if c == 0x7F else bytes([c]).decode("cp437")
         for c in range(256)]  # the glyph each code shows as on a PC screen

# The PC's 16 colours as RGB, in PC order (1 is blue, 4 red, 6 brown).
PC_RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def palette_256_rgb(index):
    """The RGB value of entry 16 to 255 of the 256-colour palette: the 6 x 6 x 6 cube, then the
    grey ramp."""
    if index >= 232:
        grey = 8 + 10 * (index - 232)
        return grey << 16 | grey << 8 | grey
    levels = (0, 95, 135, 175, 215, 255)
    i = index - 16
    return levels[i // 36] << 16 | levels[i // 6 % 6] << 8 | levels[i % 6]


def nearest_256(rgb):
    """The entry 16 to 255 of the 256-colour palette nearest to an RGB value."""
    def distance(index):
        other = palette_256_rgb(index)
        return sum(((rgb >> s & 255) - (other >> s & 255)) ** 2 for s in (16, 8, 0))
    return min(range(16, 256), key=distance)


# The RGB values of a terminal's colours 0 to 15 as TELVO assumes them: xterm's default palette,
# and the VGA palette (the PC's own colours in ANSI order) on the Linux console.
XTERM_PALETTE = [0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]


def ansi_colour(pc):
    """The ANSI colour number of a PC colour (red and blue trade places)."""
    return (pc & 0b1010) | (pc & 1) << 2 | (pc >> 2 & 1)


def terminal_palette(term):
    """The palette TELVO assumes for a terminal of 8 or 16 colours of this type."""
    if term.startswith("linux"):
        vga = [0] * 16
        for pc, rgb in enumerate(PC_RGB):
            vga[ansi_colour(pc)] = rgb
        return vga
    return XTERM_PALETTE


def _squared(rgb, other):
    return sum(((rgb >> s & 255) - (other >> s & 255)) ** 2 for s in (16, 8, 0))


def pen_colours(attr, colours, palette):
    """(foreground, background, bold) that a pen of the PC attribute sets on a terminal of 8 or
    16 colours: the PC colours' ANSI colours, unless the foreground would lie nearer its
    background on the palette than half as far as the PC colours lie; then, of the colours at
    least that far, the one nearest the PC colour. On 8 colours a bright one is bold."""
    fg, bg = attr & 15, attr >> 4 & 7
    back = ansi_colour(bg)
    needed = _squared(PC_RGB[fg], PC_RGB[bg])
    far = [c for c in range(16) if 4 * _squared(palette[c], palette[back]) >= needed]
    fore = ansi_colour(fg)
    if fore not in far:
        fore = min(far, key=lambda c: (_squared(palette[c], PC_RGB[fg]), c))
    if colours == 16:
        return fore, back, False
    return fore & 7, back, fore >= 8


# The PC colour each 256-colour entry stands for, where a PC colour goes out as that entry.
PC_OF_256 = {nearest_256(rgb): pc for pc, rgb in enumerate(PC_RGB)}


def rings(data):
    """The BEL bytes in data that ring: those outside an OSC, DCS, APC, PM or SOS string."""
    count, i = 0, 0
    while i < len(data):
        if data[i:i + 1] == b"\x1b" and data[i + 1:i + 2] in (b"]", b"P", b"_", b"^", b"X"):
            end = re.compile(rb"\x07|\x1b\\").search(data, i + 2)
            i = end.end() if end else len(data)
            continue
        count += data[i] == 7
        i += 1
    return count


# ---- pyte ----------------------------------------------------------------------------------

class WholeErase:
    """Mixed into a pyte.Screen (class Screen(th.WholeErase, pyte.Screen)): an erase of the
    display fills every cell it covers with the pen's colours, as a terminal that erases in the
    background colour (terminfo's bce, xterm) does. pyte's own reaches only the cells of its
    sparse lines written before."""

    def erase_in_display(self, how=0, *args, **kwargs):
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(
            how, range(self.lines))
        self.dirty.update(rows)
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = self.cursor.attrs
        if how in (0, 1):
            self.erase_in_line(how)


# ---- SGR in capture-pane -e ----------------------------------------------------------------

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~])?")

# The ANSI colour names of SGR 30-37 / 40-47, in ANSI order.
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]


def sgr_parameters(text):
    """Every SGR parameter in text, in order, as strings; sub-parameters (38:2::r:g:b) count as
    parameters of their own, so "38:2::1:2:3" gives 38, 2, "", 1, 2, 3."""
    return [part for params in SGR.findall(text) for part in params.replace(":", ";").split(";")]


def colour_parameters(text):
    """The SGR parameters in text that set a colour (38, 48, 30-37, 40-47, 90-97, 100-107): not
    the default colours (39, 49) nor attributes."""
    found = set()
    for part in sgr_parameters(text):
        if part in ("38", "48"):
            found.add(part)
        elif part.isdigit() and (30 <= int(part) <= 37 or 40 <= int(part) <= 47
                                 or 90 <= int(part) <= 97 or 100 <= int(part) <= 107):
            found.add(part)
    return found


def attribute_parameters(text):
    """Every distinct SGR parameter in text."""
    return set(sgr_parameters(text))


class Cell:
    """One cell of a captured pane. fg and bg are None for the default colour, ("index", n) for
    colour n of the 256 (30-37 are 0-7, 90-97 8-15, 38;5;n is n) or ("rgb", 0xRRGGBB)."""

    def __init__(self, data, fg, bg, bold, blink, reverse):
        self.data, self.fg, self.bg = data, fg, bg
        self.bold, self.blink, self.reverse = bold, blink, reverse

    def __repr__(self):
        return "Cell(%r, fg=%r, bg=%r, bold=%r, blink=%r, reverse=%r)" % (
            self.data, self.fg, self.bg, self.bold, self.blink, self.reverse)


def _extended_colour(codes):
    """Takes a 38/48 colour's parameters from the front of codes: (colour, rest)."""
    if codes[:1] == ["5"] and len(codes) >= 2:
        return ("index", int(codes[1] or 0)), codes[2:]
    if codes[:1] == ["2"] and len(codes) >= 4:
        return ("rgb", (int(codes[1] or 0) << 16) | (int(codes[2] or 0) << 8) | int(codes[3] or 0)), codes[4:]
    return None, codes[1:]


class Grid:
    """A captured pane's cells: buffer holds lines rows of columns Cells (row r, column c at
    buffer[r][c], from 0)."""

    def __init__(self, columns, lines):
        self.columns, self.lines = columns, lines
        self.buffer = [[Cell(" ", None, None, False, False, False) for _ in range(columns)]
                       for _ in range(lines)]

    def row_text(self, row):
        """The glyphs of one row (from 0)."""
        return "".join(c.data for c in self.buffer[row])

    def text(self):
        """Every row's glyphs, one line each."""
        return "\n".join(self.row_text(r) for r in range(self.lines))


def parse_cells(text, columns, lines):
    """The pane as capture-pane -p -e gives it, as a Grid of columns x lines. Attributes carry on from line to line, as capture-pane sends
    them; cells past a line's end are blanks in the default colours; escapes other than SGR are
    skipped."""
    grid = Grid(columns, lines)
    fg = bg = None
    bold = blink = reverse = False
    for row, line in enumerate(text.split("\n")[:lines]):
        column, i = 0, 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                # A colon group (38:2::r:g:b, 38:5:n) is one parameter; the others may take the
                # parameters after them (38;5;n, 38;2;r;g;b).
                codes = [g.split(":") if ":" in g else g for g in m.group(1).split(";")]
                while codes:
                    c = codes.pop(0)
                    if isinstance(c, list):
                        sub = c[1:]
                        if sub[:1] == ["2"] and len(sub) == 5:
                            sub = ["2"] + sub[2:]  # without the colour space
                        colour, _ = _extended_colour(sub)
                        if c[0] == "38":
                            fg = colour
                        elif c[0] == "48":
                            bg = colour
                        continue
                    c = int(c or 0)
                    if c == 0:
                        fg = bg = None
                        bold = blink = reverse = False
                    elif c == 1:
                        bold = True
                    elif c == 22:
                        bold = False
                    elif c == 5:
                        blink = True
                    elif c == 25:
                        blink = False
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 30 <= c <= 37:
                        fg = ("index", c - 30)
                    elif 90 <= c <= 97:
                        fg = ("index", c - 90 + 8)
                    elif c == 39:
                        fg = None
                    elif 40 <= c <= 47:
                        bg = ("index", c - 40)
                    elif 100 <= c <= 107:
                        bg = ("index", c - 100 + 8)
                    elif c == 49:
                        bg = None
                    elif c in (38, 48):
                        colour, codes = _extended_colour(codes)
                        if c == 38:
                            fg = colour
                        else:
                            bg = colour
                i = m.end()
                continue
            if line[i] == "\x1b":
                i = _OTHER_ESCAPE.match(line, i).end()
                continue
            if column < columns:
                grid.buffer[row][column] = Cell(line[i], fg, bg, bold, blink, reverse)
            column += 1
            i += 1
    return grid


def colour_name(colour):
    """(ANSI name, bright) of an indexed colour: colour n is ANSI_NAMES[n % 8], bright from 8 on;
    an entry from 16 on that a PC colour goes out as is named as that PC colour's ANSI colour
    (PC 7, light grey, is "white" and not bright); ("default", False) for None."""
    if colour is None:
        return "default", False
    index = colour[1]
    if index >= 16 and index in PC_OF_256:
        pc = PC_OF_256[index]
        index = (pc & 0b1010) | (pc & 1) << 2 | (pc >> 2 & 1) | (pc & 8)
    return ANSI_NAMES[index % 8], index >= 8


# ---- scenario scripts -----------------------------------------------------------------------

def scenario_arguments(description, scenarios, paths, more=None):
    """The command line of a script of named scenarios: --list prints their names and ends the
    script; --scenario NAME (may be given again) picks some, without it all run; then exactly the
    positional paths named in paths (a list of their names). more(parser), when given, adds the
    script's own options. Returns the parsed arguments, args.paths made absolute."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--list", action="store_true", help="print the scenarios' names and end")
    parser.add_argument("--scenario", action="append", choices=list(scenarios), metavar="NAME",
                        help="run this scenario only (may be given again); without it, all")
    if more is not None:
        more(parser)
    parser.add_argument("paths", nargs="*", metavar=" ".join(paths))
    args = parser.parse_args()
    if args.list:
        print("\n".join(scenarios))
        raise SystemExit(0)
    if len(args.paths) != len(paths):
        parser.error("needs " + " ".join(paths))
    args.paths = [os.path.abspath(path) for path in args.paths]
    return args


# ---- tmux ----------------------------------------------------------------------------------

_sockets = itertools.count(1)


class TmuxError(SystemExit):
    """A tmux command failed: ends the script (a SystemExit) with tmux's own message."""


class Tmux:
    """A tmux server on a private socket (-L, no configuration file, UTF-8) holding one session:
    one pane to run a program in, to type into and to read back. Every session gets a server
    of its own, so no test meets a server that is still going away or that an earlier run left,
    and sessions of tests that run side by side never meet."""

    def __init__(self, prefix="telvo-test"):
        # A random part too: a server another run left behind under a process id used again
        # is never met.
        self.socket = "%s-%d-%d-%s" % (prefix, os.getpid(), next(_sockets), os.urandom(4).hex())
        self.target = "t"

    def __call__(self, *args):
        """Runs one tmux command on this server and returns its standard output; a failure
        raises TmuxError."""
        done = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise TmuxError("tmux %s: %s" % (" ".join(args[:2]), done.stderr.strip()))
        return done.stdout

    def kill(self):
        """Ends the server and everything in it; no error when it is already gone."""
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.kill()

    # Reading the pane.

    def display(self, fmt):
        """A tmux format (#{pane_width}, #{alternate_on}...) expanded for the pane."""
        return self("display-message", "-p", "-t", self.target, fmt).strip()

    def size(self):
        """(columns, lines) of the pane."""
        return tuple(int(v) for v in self.display("#{pane_width} #{pane_height}").split())

    def alternate_on(self):
        """True while the pane shows the alternate screen."""
        return self.display("#{alternate_on}") == "1"

    def cursor_visible(self):
        """True while the pane's cursor shows."""
        return self.display("#{cursor_flag}") == "1"

    def capture(self, escapes=False, joined=False, trailing=False):
        """The pane's visible text as capture-pane -p gives it: with escapes, its SGR colours and
        attributes (-e); joined, the terminal's wraps joined into whole lines (-J); trailing,
        the blanks at the lines' ends kept (-N)."""
        flags = ["-e"] * escapes + ["-J"] * joined + ["-N"] * trailing
        return self("capture-pane", "-p", *flags, "-t", self.target)

    def rows(self):
        """The pane's rows, as many as it has, each padded with blanks to its width."""
        columns, lines = self.size()
        rows = self.capture().split("\n")[:lines]
        rows += [""] * (lines - len(rows))
        return [row.ljust(columns) for row in rows]

    def cells(self):
        """The pane as a Grid of its size, colours included."""
        columns, lines = self.size()
        return parse_cells(self.capture(escapes=True), columns, lines)

    # Starting and driving.

    def start(self, argv, columns=80, lines=25, env=None, clean_env=False):
        """Starts the server with a session of columns x lines whose one pane runs argv (a list:
        no shell between). env (a dict) is set for the command, through env(1); clean_env starts
        it from an empty environment, env alone."""
        command = ["env"] + ["-i"] * clean_env + ["%s=%s" % kv for kv in (env or {}).items()]
        self("new-session", "-d", "-s", self.target, "-x", str(columns), "-y", str(lines),
             *command, *argv)
        return self

    def start_shell_command(self, command, columns=80, lines=25, env=None, clean_env=False):
        """start() for a shell command line, run by sh -c."""
        return self.start(["sh", "-c", command], columns, lines, env, clean_env)

    def start_interactive_bash(self, columns=80, lines=25, env=None):
        """start() for an interactive bash with job control (no rc files, prompt "$ "), in an
        environment of env alone plus PS1; returns once the prompt shows."""
        env = dict(env or {})
        env.setdefault("PS1", "$ ")
        self.start(["bash", "--norc", "--noprofile", "-i"], columns, lines, env, clean_env=True)
        if not wait_until(lambda: "$" in self.rows()[0]):
            raise TmuxError("no shell prompt in tmux:\n" + self.capture())
        return self

    def send_keys(self, *keys):
        """Sends keys by their tmux names ("Enter", "C-z", "C-c", "Up"...)."""
        self("send-keys", "-t", self.target, *keys)

    def type_text(self, text):
        """Types text literally, each character a key."""
        self("send-keys", "-t", self.target, "-l", text)

    def type_line(self, line):
        """Types a line of keys and Enter."""
        self.type_text(line)
        self.send_keys(ENTER)

    def suspend(self):
        """Types Ctrl-Z, the suspend key of a job-control shell's terminal."""
        self.send_keys(CTRL_Z)

    def resize(self, columns, lines):
        """Makes the window (and so the pane) columns x lines."""
        self("resize-window", "-t", self.target, "-x", str(columns), "-y", str(lines))

    def shows(self, text):
        """The pane's rows when text stands on one of them, else None."""
        rows = self.rows()
        return rows if any(text in row for row in rows) else None


def shell_words(argv):
    """argv as one shell command line."""
    return " ".join(shlex.quote(a) for a in argv)


# ---- a pseudo-terminal ---------------------------------------------------------------------

def _take_terminal():
    """In the child, before exec: a session of its own, with standard input its controlling
    terminal."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class PtyRun:
    """A program on a pseudo-terminal of its own, in a session of its own, and what it wrote:
    pieces, a list of (seconds since the start, bytes) in the order read."""

    def __init__(self, argv, env, columns=None, lines=None, controlling=True):
        """Starts argv with exactly env on a fresh pseudo-terminal; with columns and lines the
        terminal has that size, else the size a new pseudo-terminal has (0 x 0). controlling:
        the terminal is the session's controlling terminal, so its keys send signals (Ctrl-C,
        Ctrl-Z, Ctrl-\\) to the foreground job and a resize sends SIGWINCH; without it the
        program only writes to and reads from a terminal."""
        self.master, slave = pty.openpty()
        if columns is not None:
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))
        self.started = time.monotonic()
        self.child = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                                      start_new_session=not controlling,
                                      preexec_fn=_take_terminal if controlling else None)
        os.close(slave)
        self.pieces = []
        self.ended = False  # the terminal gave end of file or an error

    def resize(self, columns, lines):
        """Gives the terminal a new size (the foreground job of a controlling terminal gets
        SIGWINCH)."""
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))

    def output(self):
        """Everything read so far, as one bytes."""
        return b"".join(piece for _, piece in self.pieces)

    def write(self, data):
        """Types data (bytes) on the terminal: b"\\x1a" is Ctrl-Z, b"\\r" Enter."""
        os.write(self.master, data)

    def read(self, until=None, timeout=TIMEOUT, bytes_per_second=None):
        """Reads what the program writes until until(self) is true (checked after each piece and
        each quiet 50 ms), the terminal ends or timeout seconds pass; returns whether until held
        (True at the end when until is None). With bytes_per_second, reads no faster than that,
        as a slow terminal or line would: the program's writes block while it lags."""
        deadline = time.monotonic() + timeout
        chunk = 65536 if bytes_per_second is None else max(1, int(bytes_per_second) // 20)
        taken = 0
        paced_from = time.monotonic()
        while time.monotonic() < deadline:
            if until is not None and until(self):
                return True
            if self.ended:
                return until is None
            if bytes_per_second is not None:
                due = paced_from + taken / bytes_per_second
                if due > time.monotonic():
                    time.sleep(min(due - time.monotonic(), POLL))
                    continue
            ready, _, _ = select.select([self.master], [], [], POLL)
            if not ready:
                continue
            try:
                data = os.read(self.master, chunk)
            except OSError:  # EIO: every writer has closed the terminal
                data = b""
            if not data:
                self.ended = True
                continue
            taken += len(data)
            self.pieces.append((time.monotonic() - self.started, data))
        return until(self) if until is not None else False

    def wait(self, timeout=10):
        """The program's exit status as subprocess gives it (-N for a program signal N ended,
        so that one is never taken for a program that exited with 128 + N)."""
        return self.child.wait(timeout=timeout)

    def close(self):
        """Closes the terminal's master side (a program still running gets SIGHUP)."""
        os.close(self.master)


# ---- processes -----------------------------------------------------------------------------

PRESENTER = "telvo-presenter"  # the presenter thread's name


def presenter_thread(pid):
    """The id of pid's presenter thread (named PRESENTER), or None when it has none."""
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                if f.read().strip() == PRESENTER:
                    return int(tid)
    except (OSError, ValueError):
        pass
    return None


def presenter_sleeps(pid):
    """How many times pid's presenter thread has gone to sleep of its own (voluntary context
    switches), or None. In the background it wakes every 200 ms to look at the foreground."""
    tid = presenter_thread(pid)
    try:
        with open("/proc/%d/task/%d/status" % (pid, tid)) as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
    except (OSError, TypeError, ValueError):
        pass
    return None


# poll(2) and ppoll(2) by their numbers on x86-64 (7, 271) and on arm64 (ppoll, 73).
POLL_CALLS = {"x86_64": (7, 271), "aarch64": (73,)}.get(os.uname().machine, ())


def presenter_polls(pid):
    """How many descriptors pid's presenter thread waits on in a poll, or None when it is not
    waiting in a poll (or cannot be seen)."""
    tid = presenter_thread(pid)
    try:
        with open("/proc/%d/task/%d/syscall" % (pid, tid)) as f:
            fields = f.read().split()
        if fields and fields[0].isdigit() and int(fields[0]) in POLL_CALLS:
            return int(fields[2], 16)
    except (OSError, TypeError, ValueError, IndexError):
        pass
    return None


def find_process(executable, marker=None):
    """(pid, state letter: R, S, T...) of a process running executable (an absolute path), or
    None. With marker ("NAME=value"), only a process whose environment holds it counts: so tests
    side by side each find their own."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink("/proc/%s/exe" % pid) != executable:
                continue
            if marker is not None:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if marker.encode() not in f.read().split(b"\0"):
                        continue
            with open("/proc/%s/stat" % pid) as f:
                return int(pid), f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            pass
    return None
