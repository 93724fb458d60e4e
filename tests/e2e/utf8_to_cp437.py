#!/usr/bin/env python3
"""Standard input, UTF-8 as a dry run of telvo prints it, to code page 437 on standard output.

Python's cp437 codec maps the bytes 01-1F and 7F to control characters; the plain output shows
them as the PC's glyphs, which are mapped back here first.
"""
import sys

GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
TABLE = {glyph: bytes([code]) for code, glyph in enumerate(GLYPHS, start=1)}
TABLE["⌂"] = b"\x7f"

text = sys.stdin.buffer.read().decode("utf-8")
sys.stdout.buffer.write(b"".join(TABLE.get(ch) or ch.encode("cp437") for ch in text))
