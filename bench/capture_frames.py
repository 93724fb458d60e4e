#!/usr/bin/python3
"""The frames of a real run: build/telvo NOW 123/045 234/567 on the sample host (the date set by
faketime) on a pseudo-terminal with TERM=xterm-256color, read at full speed. Its output is cut
into frames at the cursor-position questions that end each one (ESC [ 6 n, answered as a terminal
answers), each frame is shown in the pyte terminal emulator, and the 80 x 25 screen it leaves is
written back as code page 437 cells and PC attributes: one line a frame, 4,000 bytes as hex
(character, attribute, row by row). Frames that change no cell (the cursor alone) are left out.
A last line "# bytes N questions Q" gives the run's own frame bytes: everything from the
take-over to the hand-back, the questions' bytes (Q) included.

usage: capture_frames.py TELVO_BINARY SOURCE_DIR FRAMES_FILE
"""
import os
import select
import shutil
import sys
import time

import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import sample_host  # noqa: E402
import terminal_harness as th  # noqa: E402

QUESTION = b"\x1b[6n"
TAKE_OVER = b"\x1b[?1049h"
HAND_BACK = b"\x1b[?1049l"
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"
# The PC colour of each colour pyte shows: the 256-colour entries xterm-256color gets.
PC_OF_HEX = {"%06x" % th.palette_256_rgb(th.nearest_256(rgb)): pc
             for pc, rgb in enumerate(th.PC_RGB)}
CODE_OF_GLYPH = {glyph: code for code, glyph in reversed(list(enumerate(th.GLYPH)))}


class Screen(th.WholeErase, pyte.Screen):
    pass


def run_output(telvo, source):
    """Everything the run wrote to its terminal, its questions answered as they came."""
    root = sample_host.make(source, prefix="telvo-frames-")
    try:
        env = dict(sample_host.environment(root, FAKETIME), TERM="xterm-256color",
                   PATH="/usr/bin:/bin")
        run = th.PtyRun([telvo, "NOW", "123/045", "234/567"], env, 80, 25)
        screen = Screen(80, 25)
        stream = pyte.ByteStream(screen)
        sent, tail = b"", b""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if not select.select([run.master], [], [], 0.05)[0]:
                if run.child.poll() is not None:
                    break
                continue
            try:
                data = os.read(run.master, 65536)
            except OSError:
                break
            if not data:
                break
            sent += data
            stream.feed(data)
            both = tail + data
            for _ in range(both.count(QUESTION)):
                os.write(run.master, b"\x1b[%d;%dR" % (screen.cursor.y + 1, screen.cursor.x + 1))
            tail = both[-(len(QUESTION) - 1):]
        status = run.wait(timeout=10)
        run.close()
        if status != 0:
            sys.exit("the run ended %d" % status)
        return sent
    finally:
        shutil.rmtree(root, ignore_errors=True)


def cells_of(screen):
    """The screen as 2,000 (code page 437 character, PC attribute) pairs, as bytes."""
    out = bytearray()
    for row in range(25):
        line = screen.buffer[row]
        for column in range(80):
            char = line[column]
            fg = PC_OF_HEX.get(char.fg, 7)
            bg = PC_OF_HEX.get(char.bg, 0)
            out += bytes([CODE_OF_GLYPH.get(char.data, ord("?")), (bg & 7) << 4 | fg])
    return bytes(out)


def main():
    telvo, source, frames_file = sys.argv[1:4]
    sent = run_output(telvo, source)
    start = sent.find(TAKE_OVER)
    end = sent.find(HAND_BACK, start)
    if start < 0 or end < 0:
        sys.exit("the run showed no screen")
    shown = sent[start:end]
    screen = Screen(80, 25)
    stream = pyte.ByteStream(screen)
    frames, last = [], None
    for piece in shown.split(QUESTION):
        stream.feed(piece)
        cells = cells_of(screen)
        if cells != last:
            frames.append(cells)
            last = cells
    with open(frames_file, "w") as out:
        for cells in frames:
            out.write(cells.hex() + "\n")
        out.write("# bytes %d questions %d\n" % (len(shown), shown.count(QUESTION) * len(QUESTION)))
    print("%d frames; the run sent %d bytes from take-over to hand-back, %d of them questions"
          % (len(frames), len(shown), shown.count(QUESTION) * len(QUESTION)))


if __name__ == "__main__":
    main()
