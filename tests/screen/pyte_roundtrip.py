#!/usr/bin/python3
"""Replays the presenter's frames in the pyte terminal emulator and checks that, after every
frame, the emulator's cells (glyph, colours, bold, blink) and cursor equal video memory.

usage: pyte_roundtrip.py FRAME_STREAM_PROGRAM TERM [SEED STEPS]
"""
import subprocess
import sys

import pyte

# Code page 437 glyphs of the control range; 20-7E and 80-FF come from Python's own cp437 codec.
LOW = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
       "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
GLYPH = [LOW[c] if c < 32 else "\u2302" if c == 0x7F else bytes([c]).decode("cp437")
         for c in range(256)]
# PC colour number -> the name pyte gives the ANSI colour (PC 1 is blue, 4 is red).
PC_NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "white"]


class Screen(pyte.Screen):
    """pyte keeps no blink attribute: SGR 5/25 are recorded as strikethrough, which the presenter
    never sends. SGR 1 is noted to check that 16-colour terminals get real bright colours."""

    bold_used = False
    bright_used = False

    def select_graphic_rendition(self, *attrs, **kwargs):
        mapped = []
        for a in attrs:
            if a == 1:
                Screen.bold_used = True
            if 90 <= a <= 107:
                Screen.bright_used = True
            mapped.append({5: 9, 25: 29}.get(a, a))
        super().select_graphic_rendition(*mapped)


def main():
    program, term = sys.argv[1], sys.argv[2]
    seed = sys.argv[3] if len(sys.argv) > 3 else "1"
    steps = sys.argv[4] if len(sys.argv) > 4 else "150"
    out = subprocess.run([program, term, seed, steps], check=True, capture_output=True).stdout
    lines = out.decode("ascii").splitlines()
    screen = Screen(80, 25)
    stream = pyte.ByteStream(screen)
    sixteen = term.endswith("256color")
    frames = 0
    for line in lines:
        tag, rest = line[0], line[2:]
        if tag == "F":
            stream.feed(bytes.fromhex(rest))
            frames += 1
            continue
        hexcells, row, column, visible = rest.split(" ")
        cells = bytes.fromhex(hexcells)
        for i in range(2000):
            ch, attr = cells[2 * i], cells[2 * i + 1]
            r, c = divmod(i, 80)
            got = screen.buffer[r][c]
            fg, bg, blink = attr & 15, (attr >> 4) & 7, bool(attr & 0x80)
            want = (GLYPH[ch], PC_NAMES[fg & 7], fg >= 8, PC_NAMES[bg], blink)
            have = (got.data, got.fg, got.bold, got.bg, got.strikethrough)
            if want != have:
                fail(term, "frame %d cell %d,%d (code %02x attr %02x): want %r, have %r"
                     % (frames, r, c, ch, attr, want, have))
        if visible == "1":
            if screen.cursor.hidden or (screen.cursor.y, screen.cursor.x) != (int(row), int(column)):
                fail(term, "frame %d: cursor should show at %s,%s; emulator has %d,%d hidden=%s"
                     % (frames, row, column, screen.cursor.y, screen.cursor.x, screen.cursor.hidden))
        elif not screen.cursor.hidden:
            fail(term, "frame %d: cursor should be hidden" % frames)
    if sixteen and Screen.bold_used:
        fail(term, "a 16-colour terminal got bold in place of bright colours")
    if not sixteen and Screen.bright_used:
        fail(term, "an 8-colour terminal got bright colours it does not have")
    print("%s: %d frames match video memory" % (term, frames))


def fail(term, message):
    print("%s: %s" % (term, message))
    sys.exit(1)


if __name__ == "__main__":
    main()
