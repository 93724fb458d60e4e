#!/usr/bin/python3
"""Direct colour, where pyte cannot follow (xterm-direct's setaf/setab take RGB as
"38:2::r:g:b"): the presenter's frames for xterm-direct are played into a tmux pane, and the
pane's cells, read back with capture-pane -e, must show every cell's glyph with the PC palette's
own RGB values (the 16 CGA colours, brown included) for its colours. Checked for the run's
screens (the run screen with error lines, the closing banner) and for random edits.

usage: tmux_direct_colour.py FRAME_STREAM_PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pyte_roundtrip import GLYPH  # noqa: E402

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
           0xFFFF55, 0xFFFFFF]
SOCKET_BASE = "telvo-direct-%d" % os.getpid()
SOCKET = SOCKET_BASE  # each check starts a server of its own, so none meets a dying server


def tmux(*args):
    return subprocess.run(["tmux", "-u", "-L", SOCKET, "-f", "/dev/null", *args], check=True,
                          capture_output=True, text=True).stdout


def cells_of(capture):
    """(glyph, fg RGB, bg RGB) of every cell; colour 0 sent as SGR 30/40 is palette black.
    Like tmux_screen.py's reader by design, but it reads the RGB form, which that one never sees."""
    cells, fg, bg = [], None, None  # capture-pane -e carries colours on from line to line
    for line in capture.split("\n")[:25]:
        row, i = [], 0
        while i < len(line):
            m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
            if m:
                codes = [int(c) if c else 0 for c in m.group(1).split(";")]
                while codes:
                    c = codes.pop(0)
                    if c == 0:
                        fg = bg = None
                    elif c in (38, 48) and codes[:1] == [2]:
                        rgb = (codes[1] << 16) | (codes[2] << 8) | codes[3]
                        codes = codes[4:]
                        fg, bg = (rgb, bg) if c == 38 else (fg, rgb)
                    elif c == 30:
                        fg = 0
                    elif c == 40:
                        bg = 0
                i += m.end()
                continue
            row.append((line[i], fg, bg))
            i += 1
        cells.append(row + [(" ", fg, bg)] * (80 - len(row)))
    return cells


def check(name, frames, memory):
    global SOCKET
    SOCKET = "%s-%s" % (SOCKET_BASE, name.replace(" ", "-"))
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(frames)
    try:
        tmux("new-session", "-d", "-s", "t", "-x", "80", "-y", "25",
             "env LANG=C.UTF-8 sh -c 'cat %s; exec sleep 60'" % f.name)
        want = []
        for i in range(2000):
            ch, attr = memory[2 * i], memory[2 * i + 1]
            want.append((GLYPH[ch], PALETTE[attr & 15], PALETTE[(attr >> 4) & 7]))
        deadline, have = time.monotonic() + 10, None
        while time.monotonic() < deadline:
            have = [c for row in cells_of(tmux("capture-pane", "-p", "-e", "-N", "-t", "t")) for c in row[:80]]
            if have == want:
                print("%s: every cell's glyph and RGB colours match video memory" % name)
                return True
            time.sleep(0.1)
        bad = next(i for i in range(2000) if have[i] != want[i])
        print("%s: cell %d,%d: want %r, have %r" % (name, bad // 80, bad % 80, want[bad], have[bad]))
        return False
    finally:
        subprocess.run(["tmux", "-L", SOCKET, "kill-server"], capture_output=True)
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
