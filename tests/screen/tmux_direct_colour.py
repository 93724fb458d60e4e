#!/usr/bin/python3
"""Direct colour, where pyte cannot follow (xterm-direct's setaf/setab take RGB as
"38:2::r:g:b"): the presenter's frames for xterm-direct are played into a tmux pane, and the
pane's cells, read back with capture-pane -e, must show every cell's glyph with the PC palette's
own RGB values (the 16 CGA colours, brown included) for its colours. Checked for the run's
screens (the run screen with error lines, the closing banner) and for random edits.

usage: tmux_direct_colour.py FRAME_STREAM_PROGRAM
"""
import os
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal_harness as th  # noqa: E402


def rgb(colour):
    """The RGB value of a captured colour: xterm-direct sends colours under 8 as SGR 30-37 and
    40-47 (palette black, 0, among them) and the others as RGB, so either form's number is the
    value. None for the default colour."""
    return None if colour is None else colour[1]


def cells_of(capture):
    """(glyph, fg RGB, bg RGB) of every cell of the 80 x 25 pane, row by row."""
    grid = th.parse_cells(capture, 80, 25)
    return [(c.data, rgb(c.fg), rgb(c.bg)) for row in grid.buffer for c in row]


def check(name, frames, memory):
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(frames)
    term = th.Tmux("telvo-direct")  # each check a server of its own, so none meets a dying one
    try:
        term.start_shell_command("cat %s; exec sleep 60" % shlex.quote(f.name), 80, 25,
                                 env={"LANG": "C.UTF-8"})
        want = []
        for i in range(2000):
            ch, attr = memory[2 * i], memory[2 * i + 1]
            want.append((th.GLYPH[ch], th.PC_RGB[attr & 15], th.PC_RGB[(attr >> 4) & 7]))
        have = []

        def matches():
            have[:] = cells_of(term.capture(escapes=True, trailing=True))
            return have == want
        if th.wait_until(matches, 10, 0.1):
            print("%s: every cell's glyph and RGB colours match video memory" % name)
            return True
        bad = next(i for i in range(2000) if have[i] != want[i])
        print("%s: cell %d,%d: want %r, have %r" % (name, bad // 80, bad % 80, want[bad], have[bad]))
        return False
    finally:
        term.kill()
        os.unlink(f.name)


def stream(program, *args):
    lines = subprocess.run([program, "xterm-direct", *args], check=True,
                           capture_output=True).stdout.decode("ascii").splitlines()
    if lines[0].split()[2] != "1":
        print("xterm-direct is not taken as a direct-colour terminal")
        sys.exit(1)
    return lines[1:]


def main():
    program = sys.argv[1]
    ok = True
    screens = stream(program, "screens")
    for name, upto in (("run screen with error lines", 4), ("closing banner", 5)):
        sent = b"".join(bytes.fromhex(l[2:]) for l in screens if l[0] == "F")
        frames = [bytes.fromhex(l[2:]) for l in screens if l[0] == "F"][:upto]
        memory = [bytes.fromhex(l[2:].split()[0]) for l in screens if l[0] == "S"][upto - 1]
        ok = check(name, b"".join(frames), memory) and ok
        ok = ok and b"$<" not in sent
    lines = stream(program, "3", "12")
    frames = b"".join(bytes.fromhex(l[2:]) for l in lines if l[0] == "F")
    memory = [bytes.fromhex(l[2:].split()[0]) for l in lines if l[0] == "S"][-1]
    ok = check("random edits", frames, memory) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
