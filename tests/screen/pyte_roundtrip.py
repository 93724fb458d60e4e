#!/usr/bin/python3
"""Replays the presenter's frames in the pyte terminal emulator and checks that, after every
frame, the emulator's cells (glyph, colours, bold, blink, reverse) and cursor equal video memory;
that no terminfo padding ("$<") is ever sent; that under a locale whose character set is not
UTF-8 no byte above 7F is sent, the frames are drawn with the terminal's line drawing (or plain
ASCII where it has none that is ASCII), and every other glyph has its ASCII stand-in; that the
bell rings once for every ring (an OSC's closing BEL is not a ring); and that the hand-back of a
terminal without an alternate screen leaves it cleared with the cursor at the top left.

usage: pyte_roundtrip.py FRAME_STREAM_PROGRAM TERM [--c line|ascii] [--screens | SEED STEPS]
"""
import argparse
import functools
import os
import re
import subprocess
import sys
import unicodedata

import pyte
import pyte.graphics

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from terminal_harness import (ANSI_NAMES, GLYPH, WholeErase, pen_colours,  # noqa: E402
                              rings, terminal_palette)

# The ASCII stand-ins a terminal outside UTF-8 shows: 00-1F, then 80-FF; 20-7E are themselves.
ASCII_LOW = " oo*****#o#mfdd*><|!PS-|^v><L-^v"
ASCII_HIGH = ("CueaaaaceeeiiiAA" "EaAooouuyOUcLYPf" "aiounNao?--//!<>" ".:#|++++++|+++++"
              "++++-++++++++=++" "+++++++++++#####" "aBGpSsutFOOd8fen" "=+><()/~o..vn2# ")
ASCII = [ASCII_LOW[c] if c < 32 else "^" if c == 0x7F else chr(c) if c < 0x80 else
         ASCII_HIGH[c - 0x80] for c in range(256)]


def single_line(c):
    """The light box-drawing glyph a frame code shows as in the terminal's line drawing (double
    lines drawn with single ones), or None for other codes."""
    if not 0xB3 <= c <= 0xDA:
        return None
    name = re.sub(r"\b(DOUBLE|SINGLE|LIGHT) ?", "", unicodedata.name(GLYPH[c])).strip()
    return unicodedata.lookup(name.replace("BOX DRAWINGS ", "BOX DRAWINGS LIGHT "))


# The PC's own colours (CGA, brown included), which a 256-colour terminal gets as the nearest of
# its fixed entries 16 to 255, as pyte holds them.
CGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]


@functools.lru_cache(maxsize=None)
def nearest_256(rgb):
    want = [int(rgb[i:i + 2], 16) for i in (0, 2, 4)]
    return min(pyte.graphics.FG_BG_256[16:],
               key=lambda entry: sum((int(entry[i:i + 2], 16) - w) ** 2
                                     for i, w in zip((0, 2, 4), want)))


class Screen(WholeErase, pyte.Screen):
    """pyte keeps no blink attribute: SGR 5/25 are recorded as strikethrough, which the presenter
    never sends. SGR 1 is noted to check that 16-colour terminals get real bright colours."""

    bold_used = False
    bright_used = False

    def select_graphic_rendition(self, *attrs, **kwargs):
        mapped, i = [], 0
        while i < len(attrs):
            a = attrs[i]
            if a in (38, 48) and i + 1 < len(attrs):
                # An extended colour: 38;5;N or 38;2;R;G;B, whose 5 is no blink.
                width = 3 if attrs[i + 1] == 5 else 5
                mapped += attrs[i:i + width]
                i += width
                continue
            if a == 1:
                Screen.bold_used = True
            if 90 <= a <= 107:
                Screen.bright_used = True
            mapped.append({5: 9, 25: 29}.get(a, a))
            i += 1
        super().select_graphic_rendition(*mapped)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("term")
    parser.add_argument("--c", choices=("line", "ascii"),
                        help="a locale that is not UTF-8; how frames must be drawn")
    parser.add_argument("--screens", action="store_true", help="the run's own screens")
    parser.add_argument("seed", nargs="?", default="1")
    parser.add_argument("steps", nargs="?", default="150")
    args = parser.parse_args()
    term = args.term
    name = term + (" (C locale)" if args.c else "") + (" screens" if args.screens else "")
    command = [args.program, term] + (["screens"] if args.screens else [args.seed, args.steps])
    command += ["c"] if args.c else []
    out = subprocess.run(command, check=True, capture_output=True).stdout
    lines = out.decode("ascii").splitlines()
    colours, direct, utf8 = (int(v) for v in lines[0].split()[1:])
    if direct:
        fail(name, "direct colour cannot be checked in pyte")
    if utf8 != (args.c is None):
        fail(name, "glyphs for the wrong character set")
    screen = Screen(80, 25)
    stream = pyte.ByteStream(screen)
    if args.c:
        stream.feed(b"\x1b%@")  # pyte leaves UTF-8 and honours the line-drawing set
    sixteen = colours >= 16
    palette = terminal_palette(term)
    can_hide = "civis=" in terminfo(term)
    frames, sent = 0, b""
    for line in lines[1:]:
        tag, rest = line[0], line[2:]
        if tag in "FH":
            data = bytes.fromhex(rest)
            sent += data
            stream.feed(data)
            frames += tag == "F"
            if tag == "H" and "smcup" not in terminfo(term):
                check_cleared(name, screen)
            continue
        hexcells, row, column, visible = rest.split(" ")
        cells = bytes.fromhex(hexcells)
        for i in range(2000):
            ch, attr = cells[2 * i], cells[2 * i + 1]
            r, c = divmod(i, 80)
            got = screen.buffer[r][c]
            fg, bg, blink = attr & 15, (attr >> 4) & 7, bool(attr & 0x80)
            glyph = GLYPH[ch]
            if args.c:
                glyph = single_line(ch) if args.c == "line" and single_line(ch) else ASCII[ch]
            if colours == 256:
                want = (glyph, nearest_256(CGA[fg]), False, nearest_256(CGA[bg]), blink, False)
            elif colours:
                fore, back, bold = pen_colours(attr, colours, palette)
                want = (glyph, ANSI_NAMES[fore & 7], bold or fore >= 8, ANSI_NAMES[back], blink,
                        False)
            else:
                want = (glyph, "default", fg >= 8, "default", blink, bg != 0)
            have = (got.data, got.fg, got.bold, got.bg, got.strikethrough, got.reverse)
            if want != have:
                fail(name, "frame %d cell %d,%d (code %02x attr %02x): want %r, have %r"
                     % (frames, r, c, ch, attr, want, have))
        if visible == "1":
            if screen.cursor.hidden or (screen.cursor.y, screen.cursor.x) != (int(row), int(column)):
                fail(name, "frame %d: cursor should show at %s,%s; emulator has %d,%d hidden=%s"
                     % (frames, row, column, screen.cursor.y, screen.cursor.x, screen.cursor.hidden))
        elif not screen.cursor.hidden and can_hide:
            fail(name, "frame %d: cursor should be hidden" % frames)
    if b"$<" in sent:
        fail(name, "terminfo padding sent as text")
    if args.c and any(b > 0x7F for b in sent):
        fail(name, "%d bytes above 7F under a C locale" % sum(b > 0x7F for b in sent))
    if rings(sent) != (3 if args.screens else 0):
        fail(name, "%d rings of the bell" % rings(sent))
    if sixteen and Screen.bold_used:
        fail(name, "a 16-colour terminal got bold in place of bright colours")
    if not sixteen and Screen.bright_used:
        fail(name, "an 8-colour terminal got bright colours it does not have")
    print("%s: %d frames match video memory" % (name, frames))


def terminfo(term):
    return subprocess.run(["infocmp", "-1", term], capture_output=True, text=True).stdout


def check_cleared(name, screen):
    if any(line.strip() for line in screen.display) or (screen.cursor.y, screen.cursor.x) != (0, 0):
        fail(name, "without an alternate screen the hand-back leaves %r, cursor %d,%d"
             % ([l for l in screen.display if l.strip()][:3], screen.cursor.y, screen.cursor.x))
    if screen.cursor.hidden:
        fail(name, "cursor hidden after the hand-back")


def fail(term, message):
    print("%s: %s" % (term, message))
    sys.exit(1)


if __name__ == "__main__":
    main()
