#!/usr/bin/python3
"""Writes the sample host's fixed-column and binary files into a copy of examples/drive_c.

    make_sample_host.py ROOT [MESSAGES [NODE_LIST_LINES]]

ROOT is the directory that stands for drive C: (it holds GT and TELVO). Written:
  GT/NODELIST.BBS          the node list, in fixed columns (1-7 address, 41-61 board, 62-80 sysop);
                           with NODE_LIST_LINES, made-up boards of net 700 and up come first so
                           that the list has that many lines (for measurements)
  GT/MAIN/MESSAGE.CTL      MESSAGES 128-byte records (default 47), numbered 1 to MESSAGES
  GT/MAIN/GTMSGS/*.MES     their texts, ten to a file, each opened by 18 hex, "SOM" and its slot
All boards, sysops and numbers are made up. Text files use CR LF; names are code page 437.
"""
import os
import struct
import sys

# address, other data (city, phone, speed: columns 8-40), board name, sysop name
BOARDS = [
    ("123/001", "Port Wendle    555-0100 14400", "Quiet Harbour BBS", "Mara Quill"),
    ("123/045", "Gullhaven      555-0101 9600", "Lighthouse Point", "Ben Okafor"),
    ("123/046", "Gullhaven      555-0102 2400", "*The Net Loft*", "Ida Thorne"),
    ("123/101", "Saltmarsh      555-0103 14400", "Tidewater Exchange", "Rufus Penhale"),
    ("123/102", "Saltmarsh      555-0104 9600", "Driftwood Cafe", "Opal Mercer"),
    ("123/200", "Cape Lorn      555-0105 28800", "Foghorn Station", "Theo Brannock"),
    ("234/010", "Millbrook      555-0106 9600", "Mill Pond Online", "Hester Vance"),
    ("234/011", "Millbrook      555-0107 14400", "The Granary", "Silas Wren"),
    ("234/020", "Ashby Cross    555-0108 2400", "Crossroads BBS", "Nell Garrow"),
    ("234/567", "Ashby Cross    555-0109 14400", "Lamplight Archive", "Cyril Ambler"),
    ("345/001", "Fernhollow     555-0110 9600", "Fernhollow Junction", "Dora Kettle"),
    ("345/002", "Fernhollow     555-0111 9600", "Bracken Board", "Ezra Lumb"),
    ("345/077", "Hob's End      555-0112 28800", "Starlit Attic", "Wynne Carrow"),
    ("456/123", "Orme Valley    555-0113 14400", "Valley Echo", "Pip Harrowgate"),
    ("456/124", "Orme Valley    555-0114 2400", "Orme Bulletin", "System Operator"),
]

EARLIER_SENDERS = ["Ben Okafor", "Ida Thorne", "Silas Wren", "Dora Kettle", "Pip Harrowgate"]


def node_list_line(address, other, board, sysop):
    line = address.ljust(7) + (" " + other).ljust(33) + board.ljust(21) + sysop.ljust(19)
    assert len(line) == 80, line
    return line


def field(text, width):
    data = text.encode("cp437")
    assert len(data) <= width
    return data + b"\0" * (width - len(data))


def record(number, sender, receiver, subject, date, net, time, weekday, node):
    data = (b"\0" + struct.pack("<h", number) + field(sender, 31) + field(receiver, 31)
            + field(subject, 31) + field(date, 9) + struct.pack("<h", net) + field(time, 6)
            + bytes([weekday, 0, 0]) + struct.pack("<h", node) + b"\x01\0" + b"\0" * 6
            + b"\0\0")
    assert len(data) == 128
    return data


def message_text(number, sender):
    lines = [
        "\x18SOM%d" % ((number - 1) % 10),
        "Hello Mara,",
        "",
        "Message %d of the sample area, from %s." % (number, sender),
        "The echo list is on its way.",
        "",
        "--- Sample host",
    ]
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) >= 3 else 47
    lines = int(sys.argv[3]) if len(sys.argv) == 4 else len(BOARDS)
    gt = os.path.join(root, "GT")
    with open(os.path.join(gt, "NODELIST.BBS"), "wb") as out:
        for i in range(lines - len(BOARDS)):
            filler = ("%03d/%03d" % (700 + i // 1000, i % 1000), "Fillerton     555-0199 2400",
                      "Filler Board %d" % i, "Sysop %d" % i)
            out.write(node_list_line(*filler).encode("cp437") + b"\r\n")
        for board in BOARDS:
            out.write(node_list_line(*board).encode("cp437") + b"\r\n")
    area = os.path.join(gt, "MAIN")
    os.makedirs(os.path.join(area, "GTMSGS"), exist_ok=True)
    with open(os.path.join(area, "MESSAGE.CTL"), "wb") as ctl:
        for number in range(1, count + 1):
            sender = EARLIER_SENDERS[number % len(EARLIER_SENDERS)]
            day = 1 + number % 28
            ctl.write(record(number, sender, "Mara Quill", "Echo list", "11-%02d-26" % day,
                             123, "14:%02d" % (number % 60), 1 + number % 7, 1))
            name = os.path.join(area, "GTMSGS", "%05d.MES" % ((number + 9) // 10))
            with open(name, "ab") as mes:
                mes.write(message_text(number, sender))


if __name__ == "__main__":
    main()
