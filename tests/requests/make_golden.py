#!/usr/bin/env python3
"""Writes the expected request messages in tests/requests/golden/ (code page 437 bytes).

Built by hand from the message layout, independently of the C++ writers: run it again only when
the layout itself changes, and read the diff.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = b"\r\n"
VERSION = b"1.05\xe1"
TAGLINE = b" * TELVO v" + VERSION + b" * (C) 1994-2026 Orrin Telvane"
SOM7 = b"\x18SOM7"


def closing():
    return [b"", b".GL", b"", TAGLINE]


def centre75(text):
    gap = 75 - len(text)
    left = gap // 2
    return b" " * left + text + b" " * (gap - left)


def box_line(text):
    text = text[:38]
    surplus = 38 - len(text)
    return b" \xb3" + b" " * (surplus // 2) + text + b" " * (surplus - surplus // 2) + b"\xb3\xb0\xb0"


def standard(greeting, board):
    box = [
        b"\xda" + b"\xc4" * 38 + b"\xbf",
        box_line(board),
        box_line(b"Requests A List Of Echos"),
        box_line(b"Available From Your System"),
        box_line(b"T H A N K  Y O U"),
        b" \xc0" + b"\xc4" * 38 + b"\xd9\xb0\xb0",
        b"   " + b"\xb0" * 40,
    ]
    lines = [SOM7, b"", b"  G'day " + greeting + b",", b""]
    lines += [centre75(line) for line in box]
    return lines + closing()


def write(name, lines):
    with open(os.path.join(HERE, "golden", name), "wb") as out:
        out.write(b"".join(line + CRLF for line in lines))


BOARDS = {
    0: b"",
    9: b"Night Owl",
    38: b"The Thirty-Eight Character Board Name!",
    45: b"The Forty-Five Character Board Name Goes Past",
}
for length, board in BOARDS.items():
    assert len(board) == length, (length, len(board))
    write("standard_board%d.mes" % length, standard(b"Sysop", board))
write("standard_john.mes", standard(b"John", b"Night Owl"))

# The request-text file tests/requests/picked_source.txt, copied with its line ends made CR LF.
write("picked.mes", [SOM7, b"Hello there,", b"", b"Please send your \xb3 list.",
                     b"Mixed ends", b"last line"] + closing())
write("picked_empty.mes", [SOM7] + closing())
